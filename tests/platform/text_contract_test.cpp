// Text in UTF-8 through every platform call, and the stored encodings of
// profile files and code pages, on both backends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/links.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tests/support/test_folder.h"

namespace {

// "Zoë Café 東京": two Latin letters of Windows-1252 and two characters of
// no single-byte code page.
const std::string kName = "Zo\xC3\xAB Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC";

// Every file call here takes and returns UTF-8: a folder named kName gets a file, the file is
// renamed, listed, its path resolved, and both are removed again.
TEST(TextContract, FilesAndFoldersKeepAnyName) {
  support::TestFolder folder;
  // Path() is used as a prefix that already ends in a separator, so the new folder sits directly
  // inside the test folder and itself ends in a backslash for appending names.
  const std::string dir = folder.Path() + kName + "\\";
  ASSERT_TRUE(platform::CreateFolder(dir));
  EXPECT_TRUE(platform::FolderExists(dir));
  support::WriteWholeFile(dir + kName + ".txt", "bytes");
  EXPECT_TRUE(platform::FileExists(dir + kName + ".txt"));
  // The rename changes both the start of the name, with a two-byte UTF-8 prefix, and the
  // extension, so the listing below shows whether the new name arrived whole.
  ASSERT_TRUE(platform::RenameFile(dir + kName + ".txt", dir + "\xC3\xBC" + kName + ".dat"));
  EXPECT_EQ(support::ReadWholeFile(dir + "\xC3\xBC" + kName + ".dat"), "bytes");

  // The count of one means the listing must leave out the "." and ".." entries and report only the
  // renamed file.
  const std::vector<platform::FolderEntry> found = platform::ListFolder(dir + "*.*");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "\xC3\xBC" + kName + ".dat");
  // The pattern "*" in the test folder itself must find only the subfolder, whose name must come
  // back as the same UTF-8 bytes it was created with.
  const std::vector<platform::FolderEntry> inParent = platform::ListFolder(folder.Path() + "*");
  ASSERT_EQ(inParent.size(), 1u);
  EXPECT_EQ(inParent[0].name, kName);

  // A "." component is collapsed: dir + ".\\x" resolves to dir + "x".
  EXPECT_EQ(platform::FullPath(dir + "." + "\\x"), dir + "x");
  // Reading the attributes of the non-ASCII folder must succeed, that is, not return the invalid
  // marker.
  EXPECT_NE(platform::ReadAttributes(dir), platform::kInvalidAttributes);
  // The file goes first so that the folder is empty when RemoveFolder runs.
  ASSERT_TRUE(platform::RemoveFile(dir + "\xC3\xBC" + kName + ".dat"));
  EXPECT_TRUE(platform::RemoveFolder(dir));
}

// The target stays within the ANSI code page: wine's shell keeps a link's
// target path in it only (Windows also stores it in UTF-16).
TEST(TextContract, LinksKeepAnyPath) {
  support::TestFolder folder;
  platform::ShellLink link;
  // Only the Latin part of kName is used for the target; the other three fields below carry the
  // whole of kName, including characters no single-byte code page holds.
  link.target = folder.Path() + "Zo\xC3\xAB Caf\xC3\xA9.exe";
  support::WriteWholeFile(link.target, "MZ");
  link.workingFolder = folder.Path() + kName;
  link.description = kName;
  // The arguments also hold embedded quotes around the name, so quoting must survive the round
  // trip as well.
  link.arguments = "/x \"" + kName + "\"";
  ASSERT_TRUE(platform::SaveShellLink(link, folder.Path() + kName + ".lnk"));
  // LoadShellLink's result is tested as a bool and then read through ->, so a failed load shows up
  // as an empty result here.
  const auto loaded = platform::LoadShellLink(folder.Path() + kName + ".lnk");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->target, link.target);
  EXPECT_EQ(loaded->workingFolder, link.workingFolder);
  EXPECT_EQ(loaded->description, link.description);
  EXPECT_EQ(loaded->arguments, link.arguments);
}

TEST(TextContract, RegistryKeepsAnyText) {
  support::TestFolder folder;  // its name makes the key unique to this run
  // The eight characters before the last one of Path() skip its trailing backslash: a path ending
  // in "\\ab12cd34\\" gives "ab12cd34".
  const std::string base = "Software\\TolvaneTest\\" + folder.Path().substr(folder.Path().size() - 9, 8);
  // The subkey itself is named kName, so key names as well as value names and data must carry any
  // text.
  const std::string path = base + "\\" + kName;
  {
    // The inner scope ends this handle before the key is opened a second time, so every read below
    // goes through a separate open.
    platform::RegistryKey key = platform::RegistryKey::OpenOrCreate(platform::RegistryRoot::CurrentUser, path);
    ASSERT_TRUE(key.IsOpen());
    // The value name is kName too, and its data is a path containing kName.
    key.WriteString(kName, "C:\\Program Files\\" + kName);
    key.WriteValue("Raw", platform::RegistryString(kName));
  }
  platform::RegistryKey key = platform::RegistryKey::Open(platform::RegistryRoot::CurrentUser, path);
  EXPECT_EQ(key.ReadString(kName), "C:\\Program Files\\" + kName);
  // ReadRegistryPathText reads the same value by root, key path and value name, without a key
  // object.
  EXPECT_EQ(platform::ReadRegistryPathText(platform::RegistryRoot::CurrentUser, path, kName),
            "C:\\Program Files\\" + kName);
  EXPECT_EQ(key.ReadValue("Raw"), platform::RegistryString(kName));
  // Deleting base must succeed although it still holds the kName subkey, and it removes everything
  // written above.
  EXPECT_TRUE(platform::DeleteRegistryKey(platform::RegistryRoot::CurrentUser, base));
}

// Each test gets a fresh TestFolder, and the profile file is named after kName, so the profile
// calls must also open a non-ASCII file name.
class ProfileEncoding : public ::testing::Test {
 protected:
  std::string Ini() const { return folder_.Path() + kName + ".ini"; }
  support::TestFolder folder_;
};

TEST_F(ProfileEncoding, AFileMarkedUtf16StaysUtf16AndHoldsAnyText) {
  // The file is seeded with the UTF-16LE mark and one section header in UTF-16LE; the writes below
  // must keep that encoding rather than rewrite the file in the ANSI code page.
  support::WriteWholeFile(Ini(), std::string(platform::kUtf16LeMark) + platform::Utf16LeFromUtf8("[Name]\r\n"));
  // This adds a new section "Files" holding one key, a wildcard path with kName, whose value is
  // empty.
  ASSERT_TRUE(platform::WriteProfileEntry(Ini(), "Files", "C:\\" + kName + "\\*.*", ""));
  ASSERT_TRUE(platform::WriteProfileEntry(Ini(), "Name", "Title", kName));

  const std::string bytes = support::ReadWholeFile(Ini());
  ASSERT_EQ(bytes.substr(0, 2), platform::kUtf16LeMark);
  // With the two mark bytes skipped, the rest must decode from UTF-16LE and contain the written
  // line.
  EXPECT_NE(platform::Utf8FromUtf16Le(bytes.substr(2)).find("Title=" + kName), std::string::npos);
  // Lookups ignore case: "name" and "title" find "Name" and "Title".
  EXPECT_EQ(platform::ReadProfileString(Ini(), "name", "title", ""), kName);
  EXPECT_EQ(platform::ReadProfileKeys(Ini(), "Files"), std::vector<std::string>{"C:\\" + kName + "\\*.*"});
  // Sections come back in file order: "Name" was seeded, "Files" was appended after it.
  EXPECT_EQ(platform::ReadProfileSections(Ini()), (std::vector<std::string>{"Name", "Files"}));
}

TEST_F(ProfileEncoding, AnUnmarkedFileIsInTheAnsiCodePage) {
  // The raw bytes are in Windows-1252: the key ends in byte 0xE9 and the value is 0x80, a space,
  // and 0xFC.
  support::WriteWholeFile(Ini(), "[S]\r\nCaf\xE9=\x80 \xFC\r\n");
  // Reading converts to UTF-8: the single byte 0xE9 in the key becomes a two-byte sequence.
  EXPECT_EQ(platform::ReadProfileKeys(Ini(), "S"), std::vector<std::string>{"Caf\xC3\xA9"});
  // In the value, 0x80 becomes a three-byte sequence and 0xFC a two-byte one, with the space kept.
  EXPECT_EQ(platform::ReadProfileString(Ini(), "S", "Caf\xC3\xA9", ""), "\xE2\x82\xAC \xC3\xBC");

  // Writing UTF-8 into an unmarked file converts back to the code page: "Zo" plus a two-byte
  // sequence is stored as "Zo" and the single byte 0xEB.
  ASSERT_TRUE(platform::WriteProfileEntry(Ini(), "S", "k", "Zo\xC3\xAB"));
  // The whole file is compared: the existing line is left byte for byte, and the new one is added
  // at the end of the section with CRLF.
  EXPECT_EQ(support::ReadWholeFile(Ini()), "[S]\r\nCaf\xE9=\x80 \xFC\r\nk=Zo\xEB\r\n");
}

TEST_F(ProfileEncoding, AFileMarkedUtf8IsReadAsUtf8) {
  support::WriteWholeFile(Ini(), std::string(platform::kUtf8Mark) + "[Setup Screen]\r\nText Line 1=" + kName + "\r\n");
  // The lookup only finds "Setup Screen" if the mark is not taken as part of the first section
  // name, and the value comes back as UTF-8 unchanged.
  EXPECT_EQ(platform::ReadProfileString(Ini(), "Setup Screen", "Text Line 1", ""), kName);
}

TEST(CodePages, TheAnsiCodePageIsWindows1252) {
  // Each Windows-1252 byte above 0x7F maps to its UTF-8 sequence, while ASCII passes unchanged.
  EXPECT_EQ(platform::Utf8FromAnsi("Caf\xE9 \xFC \x80 plain"), "Caf\xC3\xA9 \xC3\xBC \xE2\x82\xAC plain");
  // Stored text that starts with the UTF-8 byte-order mark loses the mark and is otherwise
  // returned as it is.
  EXPECT_EQ(platform::Utf8FromStoredText("\xEF\xBB\xBF" + kName), kName);
  // Without a mark, stored text is read as the ANSI code page.
  EXPECT_EQ(platform::Utf8FromStoredText("Zo\xEB"), "Zo\xC3\xAB");
}

TEST(CodePages, TextIsStoredOnlyWhereTheCodePageHoldsIt) {
  // stored is empty where the code page cannot hold every character of text.
  struct Case {
    std::string text;
    unsigned codePage;
    std::optional<std::string> stored;
  };
  const Case cases[] = {
      {"plain.txt", 1252, "plain.txt"},
      {"Caf\xC3\xA9 \xE2\x82\xAC", 1252, "Caf\xE9 \x80"},
      {kName, 1252, std::nullopt},
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", 1250, "\xA3\xF3" "d\x9F"},  // Łódź
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", 1252, std::nullopt},
  };
  // TextInCodePage returns the stored bytes or nothing; each failure is labelled with its text.
  for (const Case& c : cases) EXPECT_EQ(platform::TextInCodePage(c.text, c.codePage), c.stored) << c.text;
  EXPECT_TRUE(platform::IsKnownCodePage(1252));
  // A number the function does not know as a code page is refused.
  EXPECT_FALSE(platform::IsKnownCodePage(4));
}

TEST(CodePages, Utf16LeRoundTripsEveryPlane) {
  const std::string text = kName + " \xF0\x9F\x98\x80";  // a character beyond the first plane
  const std::string units = platform::Utf16LeFromUtf8(text);
  // kName has 11 characters and the space makes 12, each one UTF-16 unit; the last character needs
  // a surrogate pair of 2 units, so 14 units make 28 bytes.
  EXPECT_EQ(units.size(), 2u * (12 + 2));
  EXPECT_EQ(platform::Utf8FromUtf16Le(units), text);
  // The two bytes form the unit 0xD800 in little-endian order, a high surrogate with nothing after
  // it; it decodes to the three UTF-8 bytes of U+FFFD.
  EXPECT_EQ(platform::Utf8FromUtf16Le(std::string("\x00\xD8", 2)), "\xEF\xBF\xBD");  // a lone surrogate
}

}  // namespace
