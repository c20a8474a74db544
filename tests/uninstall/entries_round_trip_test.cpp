// INI and registry entries: written, owned value by value, and put back at
// the one place each is written to, beside other programs' values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/uninstall_log.h"
#include "install/ini_reg_entries.h"
#include "install/registry_target.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tests/support/log_printers.h"
#include "tests/support/setup_machine.h"
#include "uninstall/uninstall_run.h"

namespace {

using platform::RegistryRoot;

// One INIREG entry, and where and what the install should write for it.
struct RegistryCase {
  // Written as root\key,subkey,name,value, with "<u>" replaced before use.
  std::string entry;  // <u> the test's unique name
  RegistryRoot root;
  std::string key;  // where the value lands
  std::string name;
  std::string value;
  // Such keys are seeded with Other=kept before install, so they exist before the run and must
  // survive it.
  bool othersThere;  // another program keeps a value in the same key
};

// Replaces every "<u>", so "Software\Tolvane <u>" with u "ab12cd34" becomes "Software\Tolvane
// ab12cd34".
std::string WithUnique(std::string text, const std::string& u) {
  for (size_t at = text.find("<u>"); at != std::string::npos; at = text.find("<u>", at)) text.replace(at, 3, u);
  return text;
}

TEST(RegistryEntries, EachRootIsWrittenOwnedAndPutBackAtTheSameKey) {
  support::SetupMachine machine;
  // Takes the eight characters before ExtractDir's last character, a per-run name that keeps keys
  // from clashing between runs.
  const std::string u = machine.ExtractDir().substr(machine.ExtractDir().size() - 9, 8);
  // The cases cover a lower-case root name (still LocalMachine), no root (CurrentUser), an empty
  // value name (the key's default value), and a value "a,b" of which only "a" is expected to be
  // written.
  const std::vector<RegistryCase> cases = {
      {"HKEY_LOCAL_MACHINE\\Software\\Tolvane <u>,App,Path,C:\\App", RegistryRoot::LocalMachine,
       "Software\\Tolvane <u>\\App", "Path", "C:\\App", true},
      {"hkey_local_machine\\Software\\Tolvane <u>,Lower,Path,x", RegistryRoot::LocalMachine,
       "Software\\Tolvane <u>\\Lower", "Path", "x", false},
      {"HKEY_CURRENT_USER\\Software\\Tolvane <u>,App,,default", RegistryRoot::CurrentUser, "Software\\Tolvane <u>\\App",
       "", "default", true},
      {"Software\\Tolvane <u>,NoRoot,V,1", RegistryRoot::CurrentUser, "Software\\Tolvane <u>\\NoRoot", "V", "1", false},
      {"HKEY_CLASSES_ROOT\\Tolvane.<u>,shell,,open", RegistryRoot::ClassesRoot, "Tolvane.<u>\\shell", "", "open",
       false},
      {"HKEY_CURRENT_USER\\Software\\Tolvane <u>,Comma,V,a,b", RegistryRoot::CurrentUser,
       "Software\\Tolvane <u>\\Comma", "V", "a", true},
  };
  // Builds the [INI\Registry] section with Count and the entries numbered INIREG 0 to 5,
  // CRLF-terminated.
  std::string section = "[INI\\Registry]\r\nCount=" + std::to_string(cases.size()) + "\r\n";
  for (size_t i = 0; i < cases.size(); ++i)
    section += "INIREG " + std::to_string(i) + "=" + WithUnique(cases[i].entry, u) + "\r\n";
  machine.WriteSetup(
      "[Setup Screen]\r\nText Line 1=Registry " + u + "\r\nMain Directory=Registry " + u + "\r\n" + section, "");
  // Top keys in all three roots are removed when the machine is torn down, whatever the test
  // leaves.
  for (RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser})
    machine.RemoveKeyAtEnd(root, "Software\\Tolvane " + u);
  machine.RemoveKeyAtEnd(RegistryRoot::ClassesRoot, "Tolvane." + u);
  for (const RegistryCase& c : cases)
    if (c.othersThere) platform::RegistryKey::OpenOrCreate(c.root, WithUnique(c.key, u)).WriteString("Other", "kept");

  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  const std::string title = support::InstallSetup(machine, state, screen);

  // None of the value names existed before install, so each expected record has std::nullopt in
  // its third field.
  std::vector<config::RegistryValueRecord> owned;
  for (const RegistryCase& c : cases) {
    const std::string key = WithUnique(c.key, u);
    SCOPED_TRACE(key);
    const platform::RegistryKey written = platform::RegistryKey::Open(c.root, key);
    ASSERT_TRUE(written.IsOpen());
    EXPECT_EQ(written.ReadString(c.name), c.value);
    EXPECT_EQ(written.ReadString("Other"), c.othersThere ? "kept" : "");
    // The key name in each record is built from root and key the same way the install names it.
    owned.push_back({install::RegistryKeyName({c.root, key}), c.name, std::nullopt});
  }
  const config::UninstallLog log = config::ReadUninstallLog(state.MainDirText + config::kUninstallLogName);
  EXPECT_EQ(log.registryValues, owned);
  EXPECT_TRUE(log.registryTrees.empty()) << "no key tree for anyone to erase";
  // The lower-case root lands only under LocalMachine, not under CurrentUser, the root used when
  // none is given.
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Tolvane " + u + "\\Lower"));

  support::RecordingUninstallScreen uninstallScreen;
  uninstall::RunUninstallation(state.MainDirText, title, uninstallScreen);
  for (const RegistryCase& c : cases) {
    const std::string key = WithUnique(c.key, u);
    SCOPED_TRACE(key);
    // Seeded keys stay; keys the install created are removed once their value goes.
    EXPECT_EQ(platform::RegistryKeyExists(c.root, key), c.othersThere) << "a key the run made goes once empty";
    if (c.othersThere) {
      const platform::RegistryKey kept = platform::RegistryKey::Open(c.root, key);
      EXPECT_EQ(kept.ReadValue(c.name), std::nullopt);
      EXPECT_EQ(kept.ReadString("Other"), "kept");
    }
  }
  // Tolvane.<u> held only the created shell key, so it goes. Both Software\Tolvane <u> parents
  // still hold seeded keys (App in both roots, Comma under CurrentUser), so they stay.
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::ClassesRoot, "Tolvane." + u));
  EXPECT_TRUE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, "Software\\Tolvane " + u));
  EXPECT_TRUE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Tolvane " + u));
}

// An INI file of the Windows folder that other programs use keeps their
// sections and values; a file the installation made goes when it is empty.
TEST(IniEntries, WrittenOwnedAndPutBackKeyByKey) {
  // Bare INI names resolve to the Windows folder.
  support::SetupMachine machine;
  const std::string u = machine.ExtractDir().substr(machine.ExtractDir().size() - 9, 8);
  const std::string sharedIni = machine.windowsDir + "\\tolv" + u + ".ini";
  const std::string ownFolder = machine.programFiles + "Conf " + u + "\\";
  const std::string newIni = ownFolder + "conf.ini";
  // The shared file is someone else's and gets their sections before install.
  machine.PutForeignFile(sharedIni);
  support::WriteWholeFile(sharedIni, "[Old]\r\nX=1\r\n[Paths]\r\nData=theirs\r\nKeep=1\r\n");
  machine.RemoveFileAtEnd(newIni);
  machine.RemoveAtEnd(ownFolder);
  // The folder exists before install, which is why it must remain afterwards.
  platform::CreateFolderChain(ownFolder);
  // Entries 0 to 2 change the shared file: Data is replaced, Extra is added through an upper-case
  // spelling with value "a,b", and Mine is a new section. Entries 3 and 4 create a new file by
  // full path.
  machine.WriteSetup("[Setup Screen]\r\nText Line 1=Ini " + u + "\r\nMain Directory=Ini " + u +
                         "\r\n[INI\\Registry]\r\nCount=5\r\nINIREG 0=tolv" + u + ".ini,Paths,Data,C:\\Data\r\n" +
                         "INIREG 1=TOLV" + u + ".INI,Paths,Extra,a,b\r\nINIREG 2=tolv" + u + ".ini,Mine,Key,1\r\n" +
                         "INIREG 3=" + newIni + ",Main,Key,Value\r\nINIREG 4=" + newIni + ",Main,Other,2\r\n",
                     "");
  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  const std::string title = support::InstallSetup(machine, state, screen);

  // Extra goes at the end of [Paths], and [Mine] is appended after the last section.
  EXPECT_EQ(support::ReadWholeFile(sharedIni),
            "[Old]\r\nX=1\r\n[Paths]\r\nData=C:\\Data\r\nKeep=1\r\nExtra=a\r\n[Mine]\r\nKey=1\r\n");
  EXPECT_EQ(platform::ReadProfileString(newIni, "Main", "Key", ""), "Value");
  const auto log = config::ReadUninstallLog(state.MainDirText + config::kUninstallLogName);
  // The two flags match, entry by entry, whether the file and then the section existed just before
  // that write. Entry 4 therefore sees the file and the section that entry 3 made. Only Data had
  // an earlier value to restore.
  EXPECT_EQ(log.iniValues, (std::vector<config::IniValueRecord>{
                               {sharedIni, "Paths", "Data", true, true, std::string("theirs")},
                               {machine.windowsDir + "\\TOLV" + u + ".INI", "Paths", "Extra", true, true, std::nullopt},
                               {sharedIni, "Mine", "Key", true, false, std::nullopt},
                               {newIni, "Main", "Key", false, false, std::nullopt},
                               {newIni, "Main", "Other", true, true, std::nullopt},
                           }));
  // The shared file must not be logged as a file of the installation, or the uninstall would
  // delete it.
  for (const std::string& file : log.files) EXPECT_FALSE(platform::SameTextAscii(file, sharedIni)) << file;

  support::RecordingUninstallScreen uninstallScreen;
  uninstall::RunUninstallation(state.MainDirText, title, uninstallScreen);
  EXPECT_TRUE(uninstallScreen.questions.empty()) << "no INI file is deleted whole";
  // The shared file returns byte for byte: Data regains "theirs", and Extra and [Mine] are gone.
  EXPECT_EQ(support::ReadWholeFile(sharedIni), "[Old]\r\nX=1\r\n[Paths]\r\nData=theirs\r\nKeep=1\r\n");
  // The new file became empty once both its values were removed, so it goes.
  EXPECT_FALSE(platform::FileExists(newIni));
  EXPECT_TRUE(platform::FolderExists(ownFolder)) << "the folder was there before";
}

}  // namespace
