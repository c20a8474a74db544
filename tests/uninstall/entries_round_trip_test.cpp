// INI and registry entries: erased before installing, written, logged and
// removed at the one place each is written to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/uninstall_log.h"
#include "install/ini_reg_entries.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tests/support/setup_machine.h"
#include "uninstall/uninstall_run.h"

namespace {

using install::TConfirmAnswer;
using platform::RegistryRoot;

struct RegistryCase {
  std::string entry;  // <u> the test's unique name
  RegistryRoot root;
  std::string key;  // where the value lands
  std::string name;
  std::string value;
};

std::string WithUnique(std::string text, const std::string& u) {
  for (size_t at = text.find("<u>"); at != std::string::npos; at = text.find("<u>", at)) text.replace(at, 3, u);
  return text;
}

TEST(RegistryEntries, EachRootIsWrittenErasedAndRemovedAtTheSameKey) {
  support::SetupMachine machine;
  const std::string u = machine.ExtractDir().substr(machine.ExtractDir().size() - 9, 8);
  const std::vector<RegistryCase> cases = {
      {"HKEY_LOCAL_MACHINE\\Software\\Tolvane <u>,App,Path,C:\\App", RegistryRoot::LocalMachine,
       "Software\\Tolvane <u>\\App", "Path", "C:\\App"},
      {"hkey_local_machine\\Software\\Tolvane <u>,Lower,Path,x", RegistryRoot::LocalMachine,
       "Software\\Tolvane <u>\\Lower", "Path", "x"},
      {"HKEY_CURRENT_USER\\Software\\Tolvane <u>,App,,default", RegistryRoot::CurrentUser, "Software\\Tolvane <u>\\App",
       "", "default"},
      {"Software\\Tolvane <u>,NoRoot,V,1", RegistryRoot::CurrentUser, "Software\\Tolvane <u>\\NoRoot", "V", "1"},
      {"HKEY_CLASSES_ROOT\\Tolvane.<u>,shell,,open", RegistryRoot::ClassesRoot, "Tolvane.<u>\\shell", "", "open"},
      {"HKEY_CURRENT_USER\\Software\\Tolvane <u>,Comma,V,a,b", RegistryRoot::CurrentUser,
       "Software\\Tolvane <u>\\Comma", "V", "a"},
  };
  std::string section = "[INI\\Registry]\r\nCount=" + std::to_string(cases.size()) + "\r\n";
  for (size_t i = 0; i < cases.size(); ++i)
    section += "INIREG " + std::to_string(i) + "=" + WithUnique(cases[i].entry, u) + "\r\n";
  machine.WriteSetup(
      "[Setup Screen]\r\nText Line 1=Registry " + u + "\r\nMain Directory=Registry " + u + "\r\n" + section, "");
  for (RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser})
    machine.RemoveKeyAtEnd(root, "Software\\Tolvane " + u);
  machine.RemoveKeyAtEnd(RegistryRoot::ClassesRoot, "Tolvane." + u);
  // Values of an earlier installation: the erase removes them first.
  for (const RegistryCase& c : cases)
    platform::RegistryKey::OpenOrCreate(c.root, WithUnique(c.key, u)).WriteString("Stale", "old");

  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  const std::string title = support::InstallSetup(machine, state, screen);

  std::vector<std::string> keys;
  for (const RegistryCase& c : cases) {
    const std::string key = WithUnique(c.key, u);
    SCOPED_TRACE(key);
    const platform::RegistryKey written = platform::RegistryKey::Open(c.root, key);
    ASSERT_TRUE(written.IsOpen());
    EXPECT_EQ(written.ReadString(c.name), c.value);
    EXPECT_EQ(written.ReadString("Stale"), "");
    const install::IniRegEntry entry = install::ParseIniRegEntry(WithUnique(c.entry, u));
    keys.push_back(entry.target + "\\" + entry.section);
  }
  EXPECT_EQ(config::ReadUninstallLog(state.MainDirText + config::kUninstallLogName).RegistryKeys, keys);
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Tolvane " + u + "\\Lower"));

  support::RecordingUninstallScreen uninstallScreen;
  uninstall::RunUninstallation(state.MainDirText, title, uninstallScreen);
  for (const RegistryCase& c : cases) EXPECT_FALSE(platform::RegistryKeyExists(c.root, WithUnique(c.key, u))) << c.key;
  EXPECT_TRUE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, "Software\\Tolvane " + u));
}

TEST(IniEntries, ClearedWrittenLoggedAndRemovedWhereTheyAreWritten) {
  support::SetupMachine machine;
  const std::string u = machine.ExtractDir().substr(machine.ExtractDir().size() - 9, 8);
  const std::string windowsIni = machine.windowsDir + "\\tolv" + u + ".ini";
  const std::string ownFolder = machine.programFiles + "Conf " + u + "\\";
  const std::string folderIni = ownFolder + "conf.ini";
  for (const std::string& ini : {windowsIni, folderIni}) {
    machine.PutForeignFile(ini);
    support::WriteWholeFile(ini, "[Old]\r\nX=1\r\n");
  }
  machine.RemoveAtEnd(ownFolder);
  machine.WriteSetup("[Setup Screen]\r\nText Line 1=Ini " + u + "\r\nMain Directory=Ini " + u +
                         "\r\n[INI\\Registry]\r\nCount=4\r\nINIREG 0=tolv" + u + ".ini,Paths,Data,C:\\Data\r\n" +
                         "INIREG 1=TOLV" + u + ".INI,Paths,Extra,a,b\r\nINIREG 2=" + folderIni +
                         ",Main,Key,Value\r\nINIREG 3=" + folderIni + ",Main,Other,2\r\n",
                     "");
  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  const std::string title = support::InstallSetup(machine, state, screen);

  EXPECT_EQ(support::ReadWholeFile(windowsIni), "[Paths]\r\nData=C:\\Data\r\nExtra=a\r\n");
  EXPECT_EQ(platform::ReadProfileString(folderIni, "Main", "Key", ""), "Value");
  EXPECT_EQ(platform::ReadProfileString(folderIni, "Old", "X", ""), "");
  const auto log = config::ReadUninstallLog(state.MainDirText + config::kUninstallLogName);
  EXPECT_EQ(log.Files, (std::vector<std::string>{state.MainDirText + "*.*", windowsIni, folderIni}));

  support::RecordingUninstallScreen uninstallScreen;
  uninstallScreen.answers = {TConfirmAnswer::caYes};
  uninstall::RunUninstallation(state.MainDirText, title, uninstallScreen);
  EXPECT_EQ(uninstallScreen.questions.size(), 1u) << "only the file in the Windows folder is asked about";
  EXPECT_FALSE(platform::FileExists(windowsIni));
  EXPECT_FALSE(platform::FileExists(folderIni));
}

}  // namespace
