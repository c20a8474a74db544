// The profile-file rules the setup relies on, on both backends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/profile.h"
#include "tests/support/test_folder.h"

namespace {

using platform::ReadProfileKeys;
using platform::ReadProfileString;
using platform::WriteProfileEntry;

// Each test gets a fresh test folder. Ini() joins the file name straight onto Path(), so Path() is
// taken to end with a separator.
class ProfileContract : public ::testing::Test {
 protected:
  std::string Ini() const { return folder_.Path() + "test.ini"; }
  support::TestFolder folder_;
};

TEST_F(ProfileContract, ReadsValuesByTheProfileRules) {
  // The lines mix CRLF endings with one bare LF ("Eq=a=b\n"). They include a line without '=' and
  // a second section, so the reads below cover line endings, stray lines and section bounds.
  support::WriteWholeFile(Ini(),
                          "[Setup Screen]\r\n"
                          "Text Line 1 =  My App  \r\n"
                          "Quoted=\"  padded  \"\r\n"
                          "Empty=\r\n"
                          "Dup=first\r\n"
                          "Eq=a=b\n"
                          "bare line\r\n"
                          "[other]\r\n"
                          "key=x\r\n");
  struct Case {
    std::string section, key, fallback, expected;
  };
  // Section and key names match whatever their case. Blanks around keys and values are trimmed,
  // but one pair of enclosing double quotes is removed with the blanks inside it kept. A value
  // splits at the first '=' only. A line without '=' is no key, so its fallback comes back. The
  // fallback itself loses its trailing blanks: "trailing  " becomes "trailing".
  const Case cases[] = {
      {"setup screen", "TEXT LINE 1", "-", "My App"},
      {"Setup Screen", "Quoted", "-", "  padded  "},
      {"Setup Screen", "Empty", "-", ""},
      {"Setup Screen", "dup", "-", "first"},
      {"Setup Screen", "Eq", "-", "a=b"},
      {"Setup Screen", "bare line", "-", "-"},
      {"OTHER", "Key", "-", "x"},
      {"Setup Screen", "missing", "fallback", "fallback"},
      {"missing", "key", "fallback", "fallback"},
      {"Setup Screen", "missing", "trailing  ", "trailing"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadProfileString(Ini(), c.section, c.key, c.fallback), c.expected) << c.section << "/" << c.key;
  // A missing file is no error: reads give the fallback and key lists come back empty.
  EXPECT_EQ(ReadProfileString(folder_.Path() + "missing.ini", "a", "b", "gone"), "gone");
  EXPECT_TRUE(ReadProfileKeys(folder_.Path() + "missing.ini", "a").empty());
}

TEST_F(ProfileContract, ValuesAreCutAtTheBufferSize) {
  // The value of 3000 characters is longer than the value buffer, so the read must cut it rather
  // than fail. It comes back as kProfileValueBuffer - 1 characters.
  support::WriteWholeFile(Ini(), "[s]\r\nlong=" + std::string(3000, 'v') + "\r\n");
  EXPECT_EQ(ReadProfileString(Ini(), "s", "long", ""), std::string(platform::kProfileValueBuffer - 1, 'v'));
}

TEST_F(ProfileContract, KeyListsComeInFileOrderWhateverTheirLength) {
  // Lines without '=' are left out of key lists, while a key with an empty value is listed. Inner
  // blanks stay in names, and the order is the file's, not sorted. Sections are looked up whatever
  // their case.
  support::WriteWholeFile(Ini(), "[List]\r\nzeta=1\r\nno value\r\nAlpha=\r\nmid dle=3\r\n[Other]\r\nx=1\r\n");
  EXPECT_EQ(ReadProfileKeys(Ini(), "LIST"), (std::vector<std::string>{"zeta", "Alpha", "mid dle"}));
  EXPECT_EQ(platform::ReadProfileSections(Ini()), (std::vector<std::string>{"List", "Other"}));
  EXPECT_TRUE(platform::ReadProfileSections(folder_.Path() + "missing.ini").empty());

  // 20000 names of 9 characters take 200000 bytes with their zero bytes,
  // and 3000 sections as many again.
  std::string text = "[Big]\r\n";
  for (int i = 0; i < 20000; ++i) text += "K" + std::to_string(10000000 + i) + "=\r\n";
  for (int i = 0; i < 3000; ++i) text += "[S" + std::to_string(10000000 + i) + "]\r\n";
  support::WriteWholeFile(Ini(), text);
  std::vector<std::string> keys = ReadProfileKeys(Ini(), "Big");
  ASSERT_EQ(keys.size(), 20000u);
  // Index 16383 is the 16384th name, "K" followed by 10000000 + 16383. It lies far past the 1638
  // ten-byte names that fit in a first buffer of 16384 bytes.
  EXPECT_EQ(keys[16383], "K10016383");
  EXPECT_EQ(keys.back(), "K10019999");
  // The 3000 generated sections plus "[Big]" make 3001.
  EXPECT_EQ(platform::ReadProfileSections(Ini()).size(), 3001u);
}

// A list that ends near the end of the first buffer the backend tries
// (16384 bytes), with room bytes of it left before "TailName": 1637 names of
// 10 bytes with their zero bytes, then one name that brings the list to
// 16384 - room. Every name comes back, the last ones whole.
TEST_F(ProfileContract, KeyListsNearTheFirstBufferSizeComeBackWhole) {
  // The 1637 names take 16370 bytes, and the filler of 13 - room letters takes 14 - room bytes
  // with its zero, so together they take 16384 - room. "TailName" takes 9 bytes with its zero. At
  // room 9 it exactly fills the buffer; at room 10 it leaves one byte over.
  for (size_t room : {1, 2, 3, 4, 9, 10, 11, 12}) {
    SCOPED_TRACE(room);
    std::string text = "[Big]\r\n";
    std::vector<std::string> expected;
    for (int i = 0; i < 1637; ++i) expected.push_back("K" + std::to_string(10000000 + i));
    expected.push_back(std::string(13 - room, 'L'));
    expected.push_back("TailName");
    expected.push_back("After");
    for (const auto& name : expected) text += name + "=\r\n";
    support::WriteWholeFile(Ini(), text);
    EXPECT_TRUE(ReadProfileKeys(Ini(), "Big") == expected);
  }
}

// Section and key names match whatever their case. Writing "c:\A\*.*" again replaces the entry in
// place, keeping the first spelling and position, while new keys go at the end of their section.
// "Title" likewise keeps its first spelling, though its value becomes "Second".
TEST_F(ProfileContract, WritesReplaceInPlaceAndAppendAtTheEnd) {
  ASSERT_TRUE(WriteProfileEntry(Ini(), "Files", "C:\\a\\*.*", ""));
  ASSERT_TRUE(WriteProfileEntry(Ini(), "Files", "C:\\b\\*.*", ""));
  ASSERT_TRUE(WriteProfileEntry(Ini(), "Name", "Title", "First"));
  ASSERT_TRUE(WriteProfileEntry(Ini(), "files", "C:\\c\\x.dll", ""));
  ASSERT_TRUE(WriteProfileEntry(Ini(), "Files", "c:\\A\\*.*", ""));  // the same key again
  ASSERT_TRUE(WriteProfileEntry(Ini(), "NAME", "title", "Second"));

  EXPECT_EQ(ReadProfileKeys(Ini(), "Files"), (std::vector<std::string>{"C:\\a\\*.*", "C:\\b\\*.*", "C:\\c\\x.dll"}));
  EXPECT_EQ(ReadProfileKeys(Ini(), "Name"), std::vector<std::string>{"Title"});
  EXPECT_EQ(ReadProfileString(Ini(), "Name", "Title", ""), "Second");
}

TEST_F(ProfileContract, RefusedWriteIsReported) {
  // A write into a folder that does not exist fails and does not create the folder or the file.
  EXPECT_FALSE(WriteProfileEntry(folder_.Path() + "missing\\log.ini", "s", "k", "v"));
  EXPECT_FALSE(platform::FileExists(folder_.Path() + "missing\\log.ini"));
#ifndef _WIN32  // wine running as root writes read-only files
  // The read-only case shows a refused write reports false and leaves the earlier value untouched.
  ASSERT_TRUE(WriteProfileEntry(Ini(), "s", "k", "v"));
  ASSERT_TRUE(platform::WriteAttributes(Ini(), platform::kAttrReadOnly));
  EXPECT_FALSE(WriteProfileEntry(Ini(), "s", "k", "changed"));
  EXPECT_EQ(ReadProfileString(Ini(), "s", "k", ""), "v");
#endif
}

TEST_F(ProfileContract, DeletesTakeKeysAndSectionsAndLeaveTheRest) {
  support::WriteWholeFile(Ini(), "[Keep]\r\na=1\r\n[Mixed]\r\nmine=2\r\ntheirs=3\r\n[Gone]\r\nx=4\r\ny=5\r\n[Last]\r\nz=6\r\n");
  // Deleting a key or section that is missing still reports true while the file exists. Only a
  // missing file reports false, and no file is made for it.
  EXPECT_TRUE(platform::DeleteProfileKey(Ini(), "MIXED", "Mine"));
  EXPECT_TRUE(platform::DeleteProfileKey(Ini(), "Mixed", "missing"));
  EXPECT_TRUE(platform::DeleteProfileKey(Ini(), "Missing", "key"));
  EXPECT_TRUE(platform::DeleteProfileSection(Ini(), "gone"));
  EXPECT_TRUE(platform::DeleteProfileKey(Ini(), "Last", "z"));

  // Only "Gone" is removed, and the remaining sections keep their order. Deleting "z" leaves
  // "[Last]" as an empty section.
  EXPECT_EQ(platform::ReadProfileSections(Ini()), (std::vector<std::string>{"Keep", "Mixed", "Last"}));
  EXPECT_EQ(ReadProfileKeys(Ini(), "Mixed"), std::vector<std::string>{"theirs"});
  EXPECT_TRUE(ReadProfileKeys(Ini(), "Last").empty()) << "the emptied section stays";
  EXPECT_EQ(ReadProfileString(Ini(), "Keep", "a", ""), "1");

  const std::string missing = folder_.Path() + "missing.ini";
  EXPECT_FALSE(platform::DeleteProfileKey(missing, "s", "k"));
  EXPECT_FALSE(platform::DeleteProfileSection(missing, "s"));
  EXPECT_FALSE(platform::FileExists(missing)) << "deleting makes no file";
}

TEST_F(ProfileContract, BareFileNameLivesInTheWindowsFolder) {
  // The seven characters before the last character of the test folder's path give a name of this
  // run's own. Because the file lands outside the test folder, the test removes it itself.
  const std::string name = "tolvane-profile-" + folder_.Path().substr(folder_.Path().size() - 8, 7) + ".ini";
  ASSERT_TRUE(WriteProfileEntry(name, "Section", "Key", "Value"));
  // A name without a folder is written into WindowsFolder(), so the full path is built there to
  // read it back.
  const std::string full = platform::WindowsFolder() + "\\" + name;
  EXPECT_EQ(ReadProfileString(full, "Section", "Key", ""), "Value");
  EXPECT_TRUE(platform::RemoveFile(full));
}

TEST_F(ProfileContract, JunkAndHugeLinesAreReadWithoutHarm) {
  std::string junk = "[s]\r\nk=v\r\n";
  // The length 6 is passed because the bytes begin with a zero byte, at which the plain char*
  // constructor would stop.
  junk += std::string("\0\xff[\x01=\r", 6);
  junk += std::string(1 << 20, 'x');  // a megabyte without a line end
  support::WriteWholeFile(Ini(), junk);
  // Entries before the junk still read, and a lookup that must scan past the megabyte-long line
  // gives its fallback.
  EXPECT_EQ(ReadProfileString(Ini(), "s", "k", ""), "v");
  EXPECT_EQ(ReadProfileString(Ini(), "none", "k", "d"), "d");
}

}  // namespace
