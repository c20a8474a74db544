// What an installation owns, case by case, installed and uninstalled as an
// administrator's script does it: setup.exe /VERYSILENT /DIR=..., then the
// command of its entry's "QuietUninstallString", or setup.exe started in its
// folder. Each case ends with nothing of the installation left and all that
// was on the machine before still there.
#include <functional>
#include <string>
#include <vector>

#include "config/uninstall_log.h"
#include "install/uninstall_entry.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tests/wizard/wizard_fixture.h"
#ifndef _WIN32
#include "platform/emulated/command_line.h"
#endif

namespace wizard {
namespace {

using platform::RegistryRoot;
using Args = std::vector<std::string>;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A setup of title with files (name, content) in finstall.cfg's lines and
// more install.cfg sections.
support::SetupPayload Setup(const std::string& title, const std::string& installList,
                            const std::vector<std::pair<std::string, std::string>>& files,
                            const std::string& sections = "") {
  support::SetupPayload payload;
  payload.installCfg = "[Setup Screen]\nText Line 1=" + title + "\nMain Directory=Owned\nUnder Program Files=1\n" + sections;
  payload.finstallCfg = installList;
  payload.files = files;
  payload.method = compress::TCompressionMethod::coNone;
  return payload;
}

// The fixture each case gets; the cases are free functions of a table, so
// all of it is theirs to use.
class OwnershipCase : public WizardTest {
 public:
  void SetUp() override {
    WizardTest::SetUp();
    u = elsewhere.Path().substr(elsewhere.Path().size() - 8, 7);
  }
  void TearDown() override {
    platform::ChangeFolder(setupDir.Path());
    WizardTest::TearDown();
  }

  int Run(Args args, const std::string& startFolder) {
    EXPECT_TRUE(platform::ChangeFolder(startFolder)) << startFolder;
    args.push_back("/LOG=" + logPath);
    return RunSetupProgram(backend, args);
  }
  // Installs payload into folder (ending in "\"), which goes at the end.
  void Install(const support::SetupPayload& payload, const std::string& folder) {
    machine.RemoveAtEnd(folder);
    support::WriteSetupFolder(setupDir.Path(), payload);
    ASSERT_EQ(Run({"/VERYSILENT", "/DIR=" + folder}, setupDir.Path()), setup::kExitDone) << Log();
  }
  // The entry's quiet command, its arguments read as the program's C runtime reads them.
  int UninstallByEntry(const std::string& title) {
    const std::string command = platform::ReadRegistryString(RegistryRoot::LocalMachine,
                                                             install::UninstallKeyPath(title), "QuietUninstallString");
    EXPECT_FALSE(command.empty()) << title;
#ifdef _WIN32
    const Args args = {"/VERYSILENT", title};
#else
    const Args args =
        platform::emulated::SplitArguments(platform::emulated::ProgramCandidates(command).front().arguments);
#endif
    return Run(args, elsewhere.Path());
  }
  int UninstallFrom(const std::string& folder) { return Run({"/VERYSILENT"}, folder); }

  std::string Log() const { return platform::ReadFileBytes(logPath).value_or("(no log)"); }
  bool Gone(const std::string& path) const { return platform::ReadAttributes(path) == platform::kInvalidAttributes; }
  bool EntryExists(const std::string& title) const {
    return platform::RegistryKeyExists(RegistryRoot::LocalMachine, install::UninstallKeyPath(title));
  }

  support::SetupMachine machine;
  support::TestFolder elsewhere;
  const std::string logPath = elsewhere.Path() + "setup.log";
  std::string u;  // unique to the test
};

struct Case {
  const char* name;
  std::function<void(OwnershipCase&)> run;
};

class OwnershipCases : public OwnershipCase, public ::testing::WithParamInterface<Case> {};

TEST_P(OwnershipCases, LeaveNothingAndTakeNothingElse) { GetParam().run(*this); }

// Other programs' INI sections and keys, and registry values, beside the
// setup's own in the same file, section and key.
void ForeignValuesAroundTheSetupsOwn(OwnershipCase& t) {
  const std::string ini = t.machine.windowsDir + "\\shared" + t.u + ".ini";
  const std::string text = "[Other]\r\nKeep=1\r\n[Shared]\r\nTheirs=1\r\nMine=theirs first\r\n";
  t.machine.PutForeignFile(ini);
  support::WriteWholeFile(ini, text);
  const std::string vendor = "Software\\Shared " + t.u;
  t.machine.RemoveKeyAtEnd(RegistryRoot::CurrentUser, vendor);
  platform::RegistryKey::OpenOrCreate(RegistryRoot::CurrentUser, vendor + "\\App").WriteString("Theirs", "1");
  const std::string title = "Foreign " + t.u;
  ASSERT_NO_FATAL_FAILURE(t.Install(
      Setup(title, "Installation Directory,a.txt\r\n", {{"a.txt", "a"}},
            "[INI\\Registry]\nCount=4\nINIREG 0=shared" + t.u + ".ini,Shared,Mine,ours\nINIREG 1=shared" + t.u +
                ".ini,Own,Key,1\nINIREG 2=HKEY_CURRENT_USER\\" + vendor + ",App,Mine,1\nINIREG 3=HKEY_CURRENT_USER\\" +
                vendor + ",Own,Key,1\n"),
      t.machine.programFiles + "Foreign " + t.u + "\\"));
  EXPECT_EQ(platform::ReadProfileString(ini, "Other", "Keep", ""), "1") << "the erase before installing left it";
  EXPECT_EQ(platform::ReadProfileString(ini, "Shared", "Mine", ""), "ours");

  EXPECT_EQ(t.UninstallByEntry(title), setup::kExitDone) << t.Log();
  EXPECT_EQ(support::ReadWholeFile(ini), text) << "their value of Mine is back, the rest was never touched";
  const platform::RegistryKey app = platform::RegistryKey::Open(RegistryRoot::CurrentUser, vendor + "\\App");
  EXPECT_EQ(app.ReadString("Theirs"), "1");
  EXPECT_EQ(app.ReadValue("Mine"), std::nullopt);
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, vendor + "\\Own"));
  EXPECT_FALSE(t.EntryExists(title));
}

// Version 1, then version 2 without some of 1's files and values, then the
// uninstall: nothing of either stays.
void UpgradeThenUninstall(OwnershipCase& t) {
  const std::string folder = t.machine.programFiles + "Upgrade " + t.u + "\\";
  const std::string key = "Software\\Upgrade " + t.u;
  t.machine.RemoveKeyAtEnd(RegistryRoot::CurrentUser, key);
  const std::string title = "Upgrade " + t.u;
  ASSERT_NO_FATAL_FAILURE(t.Install(
      Setup(title, "Installation Directory,app.exe\r\nInstallation Directory,Old,old.txt\r\n",
            {{"app.exe", "MZ 1"}, {"old.txt", "1 only"}},
            "[INI\\Registry]\nCount=2\nINIREG 0=HKEY_CURRENT_USER\\" + key + ",App,Version,1\n" +
                "INIREG 1=HKEY_CURRENT_USER\\" + key + ",App,Old,1\n"),
      folder));
  ASSERT_NO_FATAL_FAILURE(t.Install(
      Setup(title, "Installation Directory,app.exe\r\nInstallation Directory,New,new.txt\r\n",
            {{"app.exe", "MZ 2"}, {"new.txt", "2 only"}},
            "[INI\\Registry]\nCount=1\nINIREG 0=HKEY_CURRENT_USER\\" + key + ",App,Version,2\n"),
      folder));
  EXPECT_EQ(support::ReadWholeFile(folder + "app.exe"), "MZ 2");
  EXPECT_TRUE(platform::FileExists(folder + "Old\\old.txt")) << "still there, and still owned";
  const platform::RegistryKey app = platform::RegistryKey::Open(RegistryRoot::CurrentUser, key + "\\App");
  EXPECT_EQ(app.ReadValue("Old"), std::nullopt) << "version 2 writes the key, and not this value";
  const config::UninstallLog log = config::ReadUninstallLog(folder + config::kUninstallLogName);
  EXPECT_NE(std::find(log.files.begin(), log.files.end(), folder + "Old\\old.txt"), log.files.end());

  EXPECT_EQ(t.UninstallFrom(folder), setup::kExitDone) << t.Log();
  EXPECT_TRUE(t.Gone(folder)) << t.Log();
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, key));
  EXPECT_FALSE(t.EntryExists(title));
}

// Many files into a folder that was there with a user's file: the log is
// far beyond what one buffer of the profile functions held. (The uninstall
// tests install 20,000 files without the wizard.)
void ManyFilesIntoAnExistingFolder(OwnershipCase& t) {
#ifdef _WIN32
  constexpr int kFiles = 1000;  // wine takes its time over each file
#else
  constexpr int kFiles = 2000;
#endif
  const std::string folder = t.machine.programFiles + "Many " + t.u + "\\";
  const std::string mine = t.machine.PutForeignFile(folder + "mine.txt");
  std::string list;
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "file" + std::to_string(i) + ".dat";
    list += "Installation Directory,Part" + std::to_string(i % 20) + "," + name + "\r\n";
    files.emplace_back(name, "x");
  }
  const std::string title = "Many " + t.u;
  ASSERT_NO_FATAL_FAILURE(t.Install(Setup(title, list, files), folder));
  ASSERT_GT(support::ReadWholeFile(folder + config::kUninstallLogName).size(), 2u * 16384);

  EXPECT_EQ(t.UninstallByEntry(title), setup::kExitDone) << t.Log().substr(0, 2000);
  const std::vector<platform::FolderEntry> left = platform::ListFolder(folder + "*.*");
  ASSERT_EQ(left.size(), 1u) << "the folder keeps only what was there";
  EXPECT_EQ(left[0].name, "mine.txt");
  EXPECT_EQ(support::ReadWholeFile(mine), "foreign " + mine);
}

// A file the user saved later into a folder of the installation stays, and
// so do its folders; the log names them.
void AUsersFileSavedAfterTheInstall(OwnershipCase& t) {
  const std::string folder = t.machine.programFiles + "Saved " + t.u + "\\";
  const std::string title = "Saved " + t.u;
  ASSERT_NO_FATAL_FAILURE(
      t.Install(Setup(title, "Installation Directory,Data,data.txt\r\n", {{"data.txt", "data"}}), folder));
  support::WriteWholeFile(folder + "Data\\my notes.txt", "the user's");
  EXPECT_EQ(t.UninstallByEntry(title), setup::kExitDone) << t.Log();
  EXPECT_EQ(support::ReadWholeFile(folder + "Data\\my notes.txt"), "the user's");
  EXPECT_TRUE(t.Gone(folder + "Data\\data.txt"));
  EXPECT_TRUE(t.Gone(folder + "setup.exe"));
  EXPECT_TRUE(Contains(t.Log(), "Kept folder " + folder + "Data\\: it holds files the installation did not place"))
      << t.Log();
  EXPECT_TRUE(Contains(t.Log(), "Kept folder " + folder + ": it holds what the installation did not place"))
      << t.Log();
}

// Two copies of one title: each uninstall started in a copy's folder removes
// that copy; the entry goes with the copy it leads to.
void TwoCopiesWithOneTitle(OwnershipCase& t) {
  const std::string first = t.machine.programFiles + "Copy A " + t.u + "\\";
  const std::string second = t.machine.programFiles + "Copy B " + t.u + "\\";
  const std::string title = "Copies " + t.u;
  const support::SetupPayload setup = Setup(title, "Installation Directory,app.exe\r\n", {{"app.exe", "MZ"}});
  ASSERT_NO_FATAL_FAILURE(t.Install(setup, first));
  ASSERT_NO_FATAL_FAILURE(t.Install(setup, second));
  EXPECT_EQ(t.UninstallFrom(first), setup::kExitDone) << t.Log();
  EXPECT_TRUE(t.Gone(first)) << t.Log();
  EXPECT_TRUE(platform::FileExists(second + "app.exe"));
  EXPECT_EQ(platform::ReadRegistryString(RegistryRoot::LocalMachine, install::UninstallKeyPath(title),
                                         "InstallLocation"),
            second)
      << "the entry leads to the copy that is still there";

  EXPECT_EQ(t.UninstallByEntry(title), setup::kExitDone) << t.Log();
  EXPECT_TRUE(t.Gone(second));
  EXPECT_FALSE(t.EntryExists(title));
}

// A title the command line would split or read as a switch comes back whole.
void ATitleWithASlashAndADoubleBlank(OwnershipCase& t) {
  const std::string title = "Tolvane  A/B /Pro " + t.u;
  const std::string folder = t.machine.programFiles + "Slash " + t.u + "\\";
  ASSERT_NO_FATAL_FAILURE(t.Install(Setup(title, "Installation Directory,app.exe\r\n", {{"app.exe", "MZ"}}), folder));
  EXPECT_EQ(config::ReadUninstallTitle(folder + config::kUninstallLogName), title);
  EXPECT_EQ(t.UninstallByEntry(title), setup::kExitDone) << t.Log();
  EXPECT_TRUE(t.Gone(folder)) << t.Log();
  EXPECT_FALSE(t.EntryExists(title));
}

// An older log whose keys are spelt to slip past the rules: each is made
// canonical first, and then judged.
void LogKeysSpeltToSlipPastTheRules(OwnershipCase& t) {
  const std::string& w = t.machine.windowsDir;
  const std::string folder = t.machine.programFiles + "Spelt " + t.u + "\\";
  t.machine.RemoveAtEnd(folder);
  const std::string systemIni = t.machine.PutForeignFile(w + "\\spelt" + t.u + ".ini");
  const std::string otherFile = t.machine.PutForeignFile(t.machine.programFiles + "Other " + t.u + "\\keep.txt");
  t.machine.RemoveAtEnd(t.machine.programFiles + "Other " + t.u + "\\");
  for (const char* name : {"a.txt", "Data\\b.txt", "Data\\c.txt"}) t.machine.PutForeignFile(folder + name);
  const std::string vendor = "Software\\Spelt Vendor " + t.u;
  const std::string runKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  for (const std::string& key : {vendor + "\\App", vendor + "\\Other App"})
    platform::RegistryKey::OpenOrCreate(RegistryRoot::CurrentUser, key).WriteString("v", "1");
  platform::RegistryKey::OpenOrCreate(RegistryRoot::CurrentUser, runKey).WriteString("Spelt " + t.u, "x.exe");
  t.machine.RemoveKeyAtEnd(RegistryRoot::CurrentUser, vendor);
  const std::string pfName = t.machine.programFiles.substr(3);  // "Program Files\"
  support::WriteWholeFile(
      folder + config::kUninstallLogName,
      "[Files]\r\n" + folder + "..\\..\\" + w.substr(3) + "\\spelt" + t.u + ".ini=\r\n" + folder +
          "..\\Other " + t.u + "\\*.*=\r\n" + folder + ".\\*.*=\r\n" + platform::UpperCaseAscii(folder) +
          "DATA\\*.*=\r\n[Folder]\r\n" + folder + "..\\..\\" + pfName + "\r\n[Registry]\r\nHKEY_CURRENT_USER\\" +
          vendor + "=\r\nHKEY_CURRENT_USER\\" + vendor + "\\App\\..\\Other App=\r\nhkey_current_user\\SOFTWARE\\" +
          "microsoft\\Windows\\CurrentVersion\\Run=\r\nHKEY_CURRENT_USER\\" + vendor + "\\App=\r\n[Name]\r\nTitle=Spelt " +
          t.u + "\r\n");
  support::WriteWholeFile(folder + "setup.exe", "MZ");

  EXPECT_EQ(t.UninstallFrom(folder), setup::kExitDone) << t.Log();
  const std::string log = t.Log();
  EXPECT_EQ(support::ReadWholeFile(systemIni), "foreign " + systemIni) << "a file of the Windows folder is asked about";
  EXPECT_TRUE(Contains(log, "Kept " + systemIni)) << log;
  EXPECT_TRUE(platform::FileExists(otherFile));
  EXPECT_TRUE(Contains(log, "Skipped " + t.machine.programFiles + "Other " + t.u +
                                "\\*.*: a wildcard outside the installation folder"))
      << log;
  EXPECT_TRUE(t.Gone(folder)) << "its own wildcards, however spelt, emptied it\n" << log;
  EXPECT_TRUE(platform::FolderExists(t.machine.programFiles));
  EXPECT_TRUE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, vendor + "\\Other App"));
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, vendor + "\\App"));
  EXPECT_EQ(platform::ReadRegistryString(RegistryRoot::CurrentUser, runKey, "Spelt " + t.u), "x.exe");
  platform::RegistryKey::Open(RegistryRoot::CurrentUser, runKey).DeleteValue("Spelt " + t.u);
}

const Case kCases[] = {
    {"ForeignValuesAroundTheSetupsOwn", ForeignValuesAroundTheSetupsOwn},
    {"UpgradeThenUninstall", UpgradeThenUninstall},
    {"ManyFilesIntoAnExistingFolder", ManyFilesIntoAnExistingFolder},
    {"AUsersFileSavedAfterTheInstall", AUsersFileSavedAfterTheInstall},
    {"TwoCopiesWithOneTitle", TwoCopiesWithOneTitle},
    {"ATitleWithASlashAndADoubleBlank", ATitleWithASlashAndADoubleBlank},
    {"LogKeysSpeltToSlipPastTheRules", LogKeysSpeltToSlipPastTheRules},
};

INSTANTIATE_TEST_SUITE_P(Cases, OwnershipCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace wizard
