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

class ProfileContract : public ::testing::Test {
 protected:
  std::string Ini() const { return folder_.Path() + "test.ini"; }
  support::TestFolder folder_;
};

TEST_F(ProfileContract, ReadsValuesByTheProfileRules) {
  support::WriteWholeFile(Ini(),
                          "[Setup Screen]\r\n"
                          "Text Line 1 =  My App  \r\n"
                          "Quoted=\"  padded  \"\r\n"
                          "Empty=\r\n"
                          "Dup=first\r\n"
                          "Eq=a=b\n"
                          "[other]\r\n"
                          "key=x\r\n");
  struct Case {
    std::string section, key, fallback, expected;
  };
  const Case cases[] = {
      {"setup screen", "TEXT LINE 1", "-", "My App"},
      {"Setup Screen", "Quoted", "-", "  padded  "},
      {"Setup Screen", "Empty", "-", ""},
      {"Setup Screen", "dup", "-", "first"},
      {"Setup Screen", "Eq", "-", "a=b"},
      {"OTHER", "Key", "-", "x"},
      {"Setup Screen", "missing", "fallback", "fallback"},
      {"missing", "key", "fallback", "fallback"},
      {"Setup Screen", "missing", "trailing  ", "trailing"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadProfileString(Ini(), c.section, c.key, c.fallback), c.expected) << c.section << "/" << c.key;
  EXPECT_EQ(ReadProfileString(folder_.Path() + "missing.ini", "a", "b", "gone"), "gone");
  EXPECT_TRUE(ReadProfileKeys(folder_.Path() + "missing.ini", "a").empty());
}

TEST_F(ProfileContract, ValuesAreCutAtTheBufferSize) {
  support::WriteWholeFile(Ini(), "[s]\r\nlong=" + std::string(3000, 'v') + "\r\n");
  EXPECT_EQ(ReadProfileString(Ini(), "s", "long", ""), std::string(platform::kProfileValueBuffer - 1, 'v'));
}

TEST_F(ProfileContract, KeyListsComeInFileOrderUpToTheBufferSize) {
  support::WriteWholeFile(Ini(), "[List]\r\nzeta=1\r\nAlpha=\r\nmid dle=3\r\n[Other]\r\nx=1\r\n");
  EXPECT_EQ(ReadProfileKeys(Ini(), "LIST"), (std::vector<std::string>{"zeta", "Alpha", "mid dle"}));
  EXPECT_EQ(platform::ReadProfileSections(Ini()), (std::vector<std::string>{"List", "Other"}));
  EXPECT_TRUE(platform::ReadProfileSections(folder_.Path() + "missing.ini").empty());

  // 2000 names of 9 characters take 20000 bytes with their zero bytes.
  std::string text = "[Big]\r\n";
  for (int i = 0; i < 2000; ++i) text += "K" + std::to_string(10000000 + i) + "=\r\n";
  support::WriteWholeFile(Ini(), text);
  std::vector<std::string> keys = ReadProfileKeys(Ini(), "Big");
  ASSERT_GE(keys.size(), 1638u);
  EXPECT_EQ(keys[1637], "K10001637");
  size_t bytes = 0;
  for (const auto& key : keys) bytes += key.size() + 1;
  EXPECT_LE(bytes + 1, platform::kProfileKeyListBuffer);
}

// The last name of a list that overruns the buffer, with room bytes of the
// buffer left before it: 1637 names of 10 bytes with their zero bytes, one
// name that brings the list to kProfileKeyListBuffer - room, then "TailName".
TEST_F(ProfileContract, KeyListCutsTheNameThatMeetsTheBufferEnd) {
  static_assert(platform::kProfileKeyListBuffer == 16384);
  struct Case {
    size_t room;
    std::vector<std::string> tail;  // what comes back after the filler
  };
  const Case cases[] = {
      {1, {}}, {2, {}}, {3, {"T"}}, {4, {"Ta"}}, {9, {"TailNam"}},
      {10, {"TailName"}},       // one byte left after it: "After" must not come back
      {11, {"TailName"}}, {12, {"TailName", "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    std::string text = "[Big]\r\n";
    std::vector<std::string> filler;
    for (int i = 0; i < 1637; ++i) filler.push_back("K" + std::to_string(10000000 + i));
    filler.push_back(std::string(13 - c.room, 'L'));
    for (const auto& name : filler) text += name + "=\r\n";
    text += "TailName=\r\nAfter=\r\n";
    support::WriteWholeFile(Ini(), text);
    std::vector<std::string> expected = filler;
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    std::vector<std::string> keys = ReadProfileKeys(Ini(), "Big");
    ASSERT_EQ(keys.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(keys.end() - 2, keys.end()),
              std::vector<std::string>(expected.end() - 2, expected.end()));
    EXPECT_TRUE(keys == expected);
  }
}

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
  EXPECT_FALSE(WriteProfileEntry(folder_.Path() + "missing\\log.ini", "s", "k", "v"));
  EXPECT_FALSE(platform::FileExists(folder_.Path() + "missing\\log.ini"));
#ifndef _WIN32  // wine running as root writes read-only files
  ASSERT_TRUE(WriteProfileEntry(Ini(), "s", "k", "v"));
  ASSERT_TRUE(platform::WriteAttributes(Ini(), platform::kAttrReadOnly));
  EXPECT_FALSE(WriteProfileEntry(Ini(), "s", "k", "changed"));
  EXPECT_EQ(ReadProfileString(Ini(), "s", "k", ""), "v");
#endif
}

TEST_F(ProfileContract, BareFileNameLivesInTheWindowsFolder) {
  const std::string name = "tolvane-profile-" + folder_.Path().substr(folder_.Path().size() - 8, 7) + ".ini";
  ASSERT_TRUE(WriteProfileEntry(name, "Section", "Key", "Value"));
  const std::string full = platform::WindowsFolder() + "\\" + name;
  EXPECT_EQ(ReadProfileString(full, "Section", "Key", ""), "Value");
  EXPECT_TRUE(platform::RemoveFile(full));
}

TEST_F(ProfileContract, JunkAndHugeLinesAreReadWithoutHarm) {
  std::string junk = "[s]\r\nk=v\r\n";
  junk += std::string("\0\xff[\x01=\r", 6);
  junk += std::string(1 << 20, 'x');  // a megabyte without a line end
  support::WriteWholeFile(Ini(), junk);
  EXPECT_EQ(ReadProfileString(Ini(), "s", "k", ""), "v");
  EXPECT_EQ(ReadProfileString(Ini(), "none", "k", "d"), "d");
}

}  // namespace
