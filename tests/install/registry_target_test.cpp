// One reading of registry paths for the write, the erase, the log and the uninstaller.
#include "install/registry_target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/ini_reg_entries.h"

namespace {

using platform::RegistryRoot;

// The first component is compared with the root names in any case; with no known root the key is
// read under HKEY_CURRENT_USER. An unknown HKEY_ name is dropped, a root alone leaves an empty
// path, and a root name further along stays part of the path.
TEST(ParseRegistryTarget, FirstComponentNamesTheRootInAnyCase) {
  struct Case {
    const char* path;
    RegistryRoot root;
    const char* rest;
  };
  const std::vector<Case> cases = {
      {"HKEY_LOCAL_MACHINE\\Software\\Vendor", RegistryRoot::LocalMachine, "Software\\Vendor"},
      {"hkey_local_machine\\Software\\Vendor", RegistryRoot::LocalMachine, "Software\\Vendor"},
      {"HKEY_CURRENT_USER\\Software", RegistryRoot::CurrentUser, "Software"},
      {"HKEY_CLASSES_ROOT\\.txt", RegistryRoot::ClassesRoot, ".txt"},
      {"HKEY_USERS\\.DEFAULT\\Software", RegistryRoot::Users, ".DEFAULT\\Software"},
      {"Hkey_Current_Config\\Software", RegistryRoot::CurrentConfig, "Software"},
      {"HKEY_LOCAL_MACHINE", RegistryRoot::LocalMachine, ""},
      {"Software\\Acme", RegistryRoot::CurrentUser, "Software\\Acme"},
      {"HKEY_FOO\\Software", RegistryRoot::CurrentUser, "Software"},
      {"Software\\HKEY_LOCAL_MACHINE\\x", RegistryRoot::CurrentUser, "Software\\HKEY_LOCAL_MACHINE\\x"},
  };
  for (const Case& c : cases) {
    const install::RegistryTarget target = install::ParseRegistryTarget(c.path);
    EXPECT_EQ(target.root, c.root) << c.path;
    EXPECT_EQ(target.path, c.rest) << c.path;
  }
}

// Key trees of older logs are erased whole only when no one else can share them.
TEST(SharedRegistryKeys, OnlyAProductsKeyBelowItsVendorMayBeErasedWhole) {
  struct Case {
    const char* path;
    bool shared;
  };
  const std::vector<Case> cases = {
      {"HKEY_CURRENT_USER\\Software\\Dunmoor\\Sample Notes", false},
      {"HKEY_LOCAL_MACHINE\\Software\\Dunmoor\\Sample Notes\\Options", false},
      {"hkey_local_machine\\SOFTWARE\\Wow6432Node\\Dunmoor\\App", false},
      {"Software\\Dunmoor\\App", false},  // HKEY_CURRENT_USER
      {"HKEY_CURRENT_USER\\Software\\Dunmoor", true},
      {"HKEY_CURRENT_USER\\Software", true},
      {"HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Dunmoor", true},
      {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", true},
      {"HKEY_CURRENT_USER\\Software\\microsoft\\Office", true},
      {"HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce", true},
      {"HKEY_LOCAL_MACHINE\\Software\\Classes\\.txt", true},
      {"HKEY_CLASSES_ROOT\\Dunmoor.Document", true},
      {"HKEY_USERS\\.DEFAULT\\Software\\Dunmoor\\App", true},
      {"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\App", true},
      {"HKEY_CURRENT_USER\\Environment", true},
      {"HKEY_CURRENT_USER\\Software\\Dunmoor\\..\\Microsoft", true},
      {"HKEY_CURRENT_USER\\Software\\Dunmoor\\.", true},
      {"HKEY_CURRENT_USER\\Software\\\\Microsoft\\Windows", true},
      {"HKEY_CURRENT_USER\\Software\\Dunmoor\\App\\", true},
  };
  // Each path goes through ParseRegistryTarget first, so a path with no root is judged as a
  // HKEY_CURRENT_USER key.
  for (const Case& c : cases)
    EXPECT_EQ(install::IsSharedRegistryKey(install::ParseRegistryTarget(c.path)), c.shared) << c.path;
}

// Fields are cut at the first three commas into target, section, name and value, and ",b" is not
// part of the value. Missing fields read as empty. Targets ending in .ini, in either case, count
// as ini entries; a registry path does not.
TEST(IniRegEntry, FourFieldsCutAtCommas) {
  const install::IniRegEntry full = install::ParseIniRegEntry("HKEY_CURRENT_USER\\Software\\V,App,Path,C:\\a,b");
  EXPECT_EQ(full.target, "HKEY_CURRENT_USER\\Software\\V");
  EXPECT_EQ(full.section, "App");
  EXPECT_EQ(full.name, "Path");
  EXPECT_EQ(full.value, "C:\\a");
  const install::IniRegEntry shortEntry = install::ParseIniRegEntry("x.ini,S");
  EXPECT_EQ(shortEntry.name, "");
  EXPECT_EQ(shortEntry.value, "");
  EXPECT_TRUE(install::IsIniEntry(shortEntry));
  EXPECT_TRUE(install::IsIniEntry(install::ParseIniRegEntry("Settings.Ini,S,K,V")));
  EXPECT_FALSE(install::IsIniEntry(full));
}

// A bare file name is joined to the Windows folder with a backslash; a full path is kept as it is.
TEST(IniRegEntry, BareNamesLieInTheWindowsFolder) {
  EXPECT_EQ(install::IniFilePath("acme.ini", "C:\\WINDOWS"), "C:\\WINDOWS\\acme.ini");
  EXPECT_EQ(install::IniFilePath("D:\\Acme\\acme.ini", "C:\\WINDOWS"), "D:\\Acme\\acme.ini");
}

}  // namespace
