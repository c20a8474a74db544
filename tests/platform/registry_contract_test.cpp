// The registry behaviour the setup relies on, on both backends.
#include <gtest/gtest.h>

#include <string>

#include "platform/registry.h"
#include "tests/support/test_folder.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif

namespace {

using platform::RegistryKey;
using platform::RegistryRoot;

class RegistryContract : public ::testing::Test {
 protected:
  // base_ is built from folder_.Path(), which works only because folder_ is declared before base_
  // and so is constructed first. Each test gets its own key below Software\TolvaneTest.
  RegistryContract() : base_("Software\\TolvaneTest\\" + folder_.Path().substr(folder_.Path().size() - 9, 8)) {}
  // One call clears the test's whole tree, since a key is deleted with everything below it. The
  // result is ignored because some tests never create the key.
  ~RegistryContract() override { platform::DeleteRegistryKey(RegistryRoot::CurrentUser, base_); }

  support::TestFolder folder_;
  std::string base_;
};

// Reading a missing key neither opens nor creates it: the later existence check and delete both
// report false.
TEST_F(RegistryContract, MissingKeysAreNotOpenedOrCreatedByReading) {
  EXPECT_FALSE(RegistryKey::Open(RegistryRoot::CurrentUser, base_).IsOpen());
  EXPECT_EQ(platform::ReadRegistryString(RegistryRoot::CurrentUser, base_, "Path"), "");
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, base_));
  EXPECT_FALSE(platform::DeleteRegistryKey(RegistryRoot::CurrentUser, base_));
}

TEST_F(RegistryContract, StringsRoundTripWithNamesWithoutRegardToCase) {
  {
    // A leading backslash is accepted and names the same key as without it, as the reopen without
    // one shows. Missing keys along the path are created.
    RegistryKey key = RegistryKey::OpenOrCreate(RegistryRoot::CurrentUser, "\\" + base_ + "\\App");
    ASSERT_TRUE(key.IsOpen());
    key.WriteString("Install Path", "C:\\Program Files\\App");
    // The empty name is the key's default value.
    key.WriteString("", "default value");
    // Value names ignore case, so this overwrites "Install Path".
    key.WriteString("INSTALL PATH", "C:\\Other");
  }
  // The earlier block has ended the writing key's scope, so this is a second, separate handle.
  RegistryKey key = RegistryKey::Open(RegistryRoot::CurrentUser, base_ + "\\APP");
  ASSERT_TRUE(key.IsOpen());
  EXPECT_EQ(key.ReadString("install path"), "C:\\Other");
  EXPECT_EQ(key.ReadString(""), "default value");
  // A missing value reads as an empty string, while a value of the wrong type throws.
  EXPECT_EQ(key.ReadString("missing"), "");
  EXPECT_EQ(platform::ReadRegistryString(RegistryRoot::CurrentUser, "\\" + base_ + "\\app", "Install Path"),
            "C:\\Other");
}

TEST_F(RegistryContract, DeleteRemovesTheKeyWithEverythingBelow) {
  // Every missing key on the path is created: A, B and C.
  platform::CreateRegistryKey(RegistryRoot::CurrentUser, base_ + "\\A\\B\\C");
  RegistryKey::OpenOrCreate(RegistryRoot::CurrentUser, base_ + "\\A\\B").WriteString("v", "x");
  platform::CreateRegistryKey(RegistryRoot::CurrentUser, base_ + "\\Sibling");

  // The lowercase "a" deletes A with B, C and B's value, and the sibling stays. A second delete
  // reports false because the key is gone.
  EXPECT_TRUE(platform::DeleteRegistryKey(RegistryRoot::CurrentUser, base_ + "\\a"));
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, base_ + "\\A\\B\\C"));
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, base_ + "\\A"));
  EXPECT_TRUE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, base_ + "\\Sibling"));
  EXPECT_FALSE(platform::DeleteRegistryKey(RegistryRoot::CurrentUser, base_ + "\\A"));
}

TEST_F(RegistryContract, RootsAreSeparate) {
  platform::CreateRegistryKey(RegistryRoot::CurrentUser, base_);
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, base_));
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::ClassesRoot, base_));
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentConfig, base_));
}

TEST_F(RegistryContract, ClassesRootKeepsItsOwnKeys) {
  // The key sits directly under ClassesRoot, where the fixture's cleanup of base_ under
  // CurrentUser does not reach, so the test deletes it itself.
  const std::string path = ".tolvane-test-" + base_.substr(base_.rfind('\\') + 1);
  RegistryKey::OpenOrCreate(RegistryRoot::ClassesRoot, path).WriteString("", "Tolvane.Test");
  EXPECT_EQ(platform::ReadRegistryString(RegistryRoot::ClassesRoot, path, ""), "Tolvane.Test");
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, path));
  EXPECT_TRUE(platform::DeleteRegistryKey(RegistryRoot::ClassesRoot, path));
}

TEST_F(RegistryContract, NumbersRoundTripAndReadOnlyAsNumbers) {
  RegistryKey key = RegistryKey::OpenOrCreate(RegistryRoot::CurrentUser, base_);
  key.WriteInteger("Size", 0x12345678);
  key.WriteString("Text", "7");
  // A second handle with a lowercase name reads the integer. A string holding digits is no
  // integer, and the result is std::nullopt, as it is for a missing value.
  EXPECT_EQ(RegistryKey::Open(RegistryRoot::CurrentUser, base_).ReadInteger("size"), 0x12345678u);
  EXPECT_EQ(key.ReadInteger("Text"), std::nullopt);
  EXPECT_EQ(key.ReadInteger("Missing"), std::nullopt);
  // ReadString on an integer value throws instead of converting it.
  EXPECT_THROW(key.ReadString("Size"), platform::ERegistryException);
}

// What a value held before a write, of any type, is put back as it was.
TEST_F(RegistryContract, ValuesOfAnyTypeRoundTripAsStoredAndAreDeletedByName) {
  // The string types carry their terminating zero inside the data, and the binary data holds zero
  // bytes, so each is built with an explicit length. An empty binary value is included too.
  const platform::RegistryData values[] = {
      {platform::kRegString, std::string("text\0", 5)},
      {platform::kRegExpandString, std::string("%PATH%\0", 7)},
      {platform::kRegBinary, std::string("\0\x01\xff\0", 4)},
      {platform::kRegDword, std::string("\x78\x56\x34\x12", 4)},
      {platform::kRegBinary, ""},
  };
  RegistryKey key = RegistryKey::OpenOrCreate(RegistryRoot::CurrentUser, base_);
  EXPECT_TRUE(key.IsEmpty());
  // Values are written as "v0".."v4" and read back as "V0".."V4", so names ignore case. Each read
  // is compared whole, type and bytes.
  for (size_t i = 0; i < std::size(values); ++i) key.WriteValue("v" + std::to_string(i), values[i]);
  for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(key.ReadValue("V" + std::to_string(i)), values[i]) << i;
  EXPECT_EQ(key.ReadValue("missing"), std::nullopt);
  key.WriteString("", "default");
  EXPECT_EQ(key.ReadString(""), "default");
  EXPECT_FALSE(key.IsEmpty());

  // DeleteValue reports true only when a value was there, so the second delete of the same name is
  // false. The empty name deletes the default value.
  EXPECT_TRUE(key.DeleteValue("V2"));
  EXPECT_FALSE(key.DeleteValue("v2"));
  EXPECT_TRUE(key.DeleteValue(""));
  EXPECT_EQ(key.ReadValue("v2"), std::nullopt);
  EXPECT_EQ(key.ReadValue("v3"), values[3]);
  for (size_t i : {0, 1, 3, 4}) EXPECT_TRUE(key.DeleteValue("v" + std::to_string(i)));
  EXPECT_TRUE(key.IsEmpty());
}

// A key with a subkey or with a value is refused, and so is a missing key. The child is found
// despite the changed case, and once it is gone, the parent qualifies.
TEST_F(RegistryContract, OnlyAnEmptyKeyIsDeletedAsEmpty) {
  platform::CreateRegistryKey(RegistryRoot::CurrentUser, base_ + "\\Parent\\Child");
  RegistryKey::OpenOrCreate(RegistryRoot::CurrentUser, base_ + "\\Valued").WriteString("kept", "1");
  EXPECT_FALSE(platform::DeleteEmptyRegistryKey(RegistryRoot::CurrentUser, base_ + "\\Parent"));
  EXPECT_FALSE(platform::DeleteEmptyRegistryKey(RegistryRoot::CurrentUser, base_ + "\\Valued"));
  EXPECT_FALSE(platform::DeleteEmptyRegistryKey(RegistryRoot::CurrentUser, base_ + "\\Missing"));
  EXPECT_TRUE(platform::DeleteEmptyRegistryKey(RegistryRoot::CurrentUser, base_ + "\\PARENT\\child"));
  EXPECT_TRUE(platform::DeleteEmptyRegistryKey(RegistryRoot::CurrentUser, base_ + "\\Parent"));
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, base_ + "\\Parent"));
  EXPECT_EQ(platform::ReadRegistryString(RegistryRoot::CurrentUser, base_ + "\\Valued", "kept"), "1");
}

// String data comes back exactly as stored, quotes and blanks included. A number, a missing value
// or a missing key all give an empty string rather than an exception.
TEST_F(RegistryContract, PathTextReadsStringsAndAnythingElseAsMissing) {
  RegistryKey key = RegistryKey::OpenOrCreate(RegistryRoot::CurrentUser, base_);
  key.WriteString("Command", "\"C:\\A B\\setup.exe\" A B");
  key.WriteInteger("Number", 7);
  EXPECT_EQ(platform::ReadRegistryPathText(RegistryRoot::CurrentUser, base_, "command"),
            "\"C:\\A B\\setup.exe\" A B");
  EXPECT_EQ(platform::ReadRegistryPathText(RegistryRoot::CurrentUser, base_, "Number"), "");
  EXPECT_EQ(platform::ReadRegistryPathText(RegistryRoot::CurrentUser, base_, "Missing"), "");
  EXPECT_EQ(platform::ReadRegistryPathText(RegistryRoot::CurrentUser, base_ + "\\Missing", "Command"), "");
}

// Values of other types can only be put by the emulation's test control.
TEST(EmulatedRegistry, OnlyStringTypesReadAsStrings) {
#ifdef _WIN32
  GTEST_SKIP() << "an emulation control";
#else
  support::TestFolder folder;
  // PutRegistryValue stores raw bytes of any type, bypassing the typed writers.
  platform::emulated::PutRegistryValue(RegistryRoot::LocalMachine, "Software\\X", "Size", platform::kRegDword,
                                       std::string("\x10\0\0\0", 4));
  platform::emulated::PutRegistryValue(RegistryRoot::LocalMachine, "Software\\X", "Home",
                                       platform::kRegExpandString, std::string("%SystemRoot%\\x\0", 15));
  RegistryKey key = RegistryKey::Open(RegistryRoot::LocalMachine, "software\\x");
  ASSERT_TRUE(key.IsOpen());
  // An expand-string reads as a string with its terminating zero dropped, and its variable is left
  // unexpanded.
  EXPECT_EQ(key.ReadString("Home"), "%SystemRoot%\\x");
  // A try block is used instead of EXPECT_THROW so the message text can be checked. ADD_FAILURE
  // marks the case where nothing was thrown.
  try {
    key.ReadString("Size");
    ADD_FAILURE() << "no error";
  } catch (const platform::ERegistryException& error) {
    EXPECT_STREQ(error.what(), "Invalid data type for 'Size'");
  }
#endif
}

TEST(EmulatedRegistry, PathTextExpandsTheWindowsFolderVariables) {
#ifdef _WIN32
  GTEST_SKIP() << "an emulation control";
#else
  support::TestFolder folder;
  // SystemRoot and WINDIR become C:\WINDOWS and SystemDrive becomes C:, whatever their case.
  // Unknown names and lone percent signs stay as written without swallowing a later variable:
  // "%Unknown%\50% %SystemDrive%" keeps everything up to "50% " and expands the drive.
  const struct {
    const char* stored;
    std::string read;
  } cases[] = {
      {"%SystemRoot%\\x", "C:\\WINDOWS\\x"},
      {"%WINDIR%\\x %systemdrive%\\y", "C:\\WINDOWS\\x C:\\y"},
      {"%Unknown%\\50% %SystemDrive%", "%Unknown%\\50% C:"},
      {"100%", "100%"},
  };
  for (const auto& c : cases) {
    platform::emulated::PutRegistryValue(RegistryRoot::LocalMachine, "Software\\X", "Path", platform::kRegExpandString,
                                         std::string(c.stored) + '\0');
    EXPECT_EQ(platform::ReadRegistryPathText(RegistryRoot::LocalMachine, "Software\\X", "Path"), c.read) << c.stored;
  }
  // The test removes the key itself, since no fixture cleans up LocalMachine.
  platform::DeleteRegistryKey(RegistryRoot::LocalMachine, "Software\\X");
#endif
}

TEST(EmulatedRegistry, RefusedWritesRaiseTheSetupsMessages) {
#ifdef _WIN32
  GTEST_SKIP() << "an emulation control";
#else
  support::TestFolder folder;
  RegistryKey key = RegistryKey::OpenOrCreate(RegistryRoot::CurrentUser, "Software\\Y");
  ASSERT_TRUE(key.IsOpen());
  platform::emulated::SetWindowsFolder("C:\\NOWHERE");  // the registry file cannot be written
  // With the registry file unwritable, OpenOrCreate returns a closed key without throwing, while
  // the direct calls below throw with the setup's message.
  EXPECT_FALSE(RegistryKey::OpenOrCreate(RegistryRoot::CurrentUser, "Software\\Z").IsOpen());
  EXPECT_THROW(
      {
        try {
          platform::CreateRegistryKey(RegistryRoot::CurrentUser, "Software\\Z");
        } catch (const platform::ERegistryException& error) {
          EXPECT_STREQ(error.what(), "Failed to create key Software\\Z");
          // Rethrowing after the message check lets EXPECT_THROW still see the exception.
          throw;
        }
      },
      platform::ERegistryException);
  try {
    // The key opened before the change still throws when a value is written.
    key.WriteString("Value", "x");
    ADD_FAILURE() << "no error";
  } catch (const platform::ERegistryException& error) {
    EXPECT_STREQ(error.what(), "Failed to set data for 'Value'");
  }
  // Restores the Windows folder so the registry file is writable again for the rest of the test
  // program.
  platform::emulated::SetWindowsFolder("C:\\WINDOWS");
#endif
}

}  // namespace
