// One reading of registry paths for the write, the erase, the log and the uninstaller.
#include "install/registry_target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/ini_reg_entries.h"

namespace {

using platform::RegistryRoot;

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

TEST(IniRegEntry, BareNamesLieInTheWindowsFolder) {
  EXPECT_EQ(install::IniFilePath("acme.ini", "C:\\WINDOWS"), "C:\\WINDOWS\\acme.ini");
  EXPECT_EQ(install::IniFilePath("D:\\Acme\\acme.ini", "C:\\WINDOWS"), "D:\\Acme\\acme.ini");
}

}  // namespace
