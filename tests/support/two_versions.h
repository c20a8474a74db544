// Two versions of one setup with files, folders, links, INI and registry
// entries, on a machine where other programs keep files and values beside
// them: in the same INI file and section, the same registry key, the
// Program Files and System folders, and a user's file in the installation
// folder. For the whole-run tests of upgrades, uninstalls and rollback.
//
//   support::TwoVersions versions;
//   versions.Install(versions.first);
//   versions.Install(versions.second);   // the upgrade
//   versions.Uninstall();
#pragma once

#include <string>
#include <vector>

#include "config/setup_config.h"
#include "install/install_run.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tests/support/setup_machine.h"
#include "uninstall/uninstall_run.h"

namespace support {

// One version: its payload folder, written anew by Unpack.
struct SetupVersion {
  std::string installConfig;
  std::string installList;
  std::vector<std::pair<std::string, std::string>> payload;  // file name, bytes
  TestFolder extract;
};

class TwoVersions {
 public:
  static constexpr const char* kTitle = "Fault App";

  TwoVersions()
      : folder(machine.programFiles + "Fault App\\"),
        ini(machine.windowsDir + "\\fault.ini"),
        foreignFile(machine.programFiles + "Other Program\\other.txt"),
        systemFile(machine.windowsDir + "\\System\\fault.dll") {
    // Other programs' data, in the very places the setup writes.
    machine.PutForeignFile(foreignFile);
    machine.RemoveAtEnd(machine.programFiles + "Other Program\\");
    machine.PutForeignFile(machine.windowsDir + "\\System\\other.dll");
    machine.PutForeignFile(ini);
    WriteWholeFile(ini, "[Other]\r\nKeep=1\r\n[Shared]\r\nTheirs=1\r\n");
    platform::RegistryKey::OpenOrCreate(platform::RegistryRoot::CurrentUser, "Software\\Shared Vendor\\Shared")
        .WriteString("Theirs", "1");
    platform::RegistryKey::OpenOrCreate(platform::RegistryRoot::LocalMachine, "Software\\Shared Vendor")
        .WriteString("Theirs", "1");
    for (platform::RegistryRoot root : {platform::RegistryRoot::CurrentUser, platform::RegistryRoot::LocalMachine}) {
      machine.RemoveKeyAtEnd(root, "Software\\Shared Vendor");
      machine.RemoveKeyAtEnd(root, "Software\\Fault Vendor");
    }
    machine.RemoveKeyAtEnd(platform::RegistryRoot::LocalMachine, install::UninstallKeyPath(kTitle));
    machine.RemoveAtEnd(folder);
    for (const std::string* shell : {&machine.shell.programs, &machine.shell.startMenu})
      machine.RemoveAtEnd(*shell + "Fault Folder\\");
    for (const std::string& file : {systemFile, machine.shell.desktop + "Fault App.lnk",
                                    machine.shell.startMenu + "Fault App.lnk"})
      machine.RemoveFileAtEnd(file);

    first.installConfig = Config("1.0", "INIREG 0=fault.ini,Fault,Path,C:\\Fault\r\n"
                                        "INIREG 1=fault.ini,Shared,Mine,1\r\n"
                                        "INIREG 2=HKEY_CURRENT_USER\\Software\\Fault Vendor,App,Version,1.0\r\n"
                                        "INIREG 3=HKEY_CURRENT_USER\\Software\\Fault Vendor,App,OldValue,x\r\n"
                                        "INIREG 4=HKEY_LOCAL_MACHINE\\Software\\Fault Vendor,App,Path,C:\\Fault\r\n"
                                        "INIREG 5=HKEY_CURRENT_USER\\Software\\Shared Vendor,Shared,Mine,1\r\n");
    first.installList =
        "Installation Directory,app.exe\r\nInstallation Directory,Data,data.txt\r\n"
        "Installation Directory,Old,old.txt\r\nInstallation Directory,Empty,\r\nSystem,fault.dll\r\n";
    first.payload = {{"app.exe", "MZ app 1.0"}, {"data.txt", "data 1.0"}, {"old.txt", "only in 1.0"},
                     {"fault.dll", "MZ dll 1.0"}};
    second.installConfig = Config("2.0", "INIREG 0=fault.ini,Fault,Path,C:\\Fault\r\n"
                                         "INIREG 1=fault.ini,Fault,Added,2\r\n"
                                         "INIREG 2=fault.ini,Shared,Mine,2\r\n"
                                         "INIREG 3=fault.ini,New,X,1\r\n"
                                         "INIREG 4=HKEY_CURRENT_USER\\Software\\Fault Vendor,App,Version,2.0\r\n"
                                         "INIREG 5=HKEY_CURRENT_USER\\Software\\Fault Vendor\\App,Sub,Deep,1\r\n"
                                         "INIREG 6=HKEY_LOCAL_MACHINE\\Software\\Fault Vendor,App,Path,C:\\Fault\r\n"
                                         "INIREG 7=HKEY_CURRENT_USER\\Software\\Shared Vendor,Shared,Mine,2\r\n"
                                         "INIREG 8=HKEY_LOCAL_MACHINE\\Software,Shared Vendor,Mine,2\r\n");
    second.installList =
        "Installation Directory,app.exe\r\nInstallation Directory,Data,data.txt\r\n"
        "Installation Directory,Data,new.txt\r\nInstallation Directory,Docs,readme.txt\r\nSystem,fault.dll\r\n";
    second.payload = {{"app.exe", "MZ app 2.0"}, {"data.txt", "data 2.0"}, {"new.txt", "new in 2.0"},
                      {"readme.txt", "read me 2.0"}, {"fault.dll", "MZ dll 2.0"}};
  }

  // Writes version's payload folder as the extraction leaves it.
  void Unpack(SetupVersion& version) const {
    for (const platform::FolderEntry& entry : platform::ListFolder(version.extract.Path() + "*.*"))
      platform::RemoveFile(version.extract.Path() + entry.name);
    WriteWholeFile(version.extract.Path() + "install.cfg", version.installConfig);
    WriteWholeFile(version.extract.Path() + "finstall.cfg", version.installList);
    WriteWholeFile(version.extract.Path() + "setup.exe", "MZ setup program");
    for (const auto& [name, bytes] : version.payload) WriteWholeFile(version.extract.Path() + name, bytes);
  }

  // Installs version from its payload folder, as the wizard would with the
  // rows the setup presets; throws install::EInstallFailed.
  void Install(SetupVersion& version) const {
    setup::TSetupState state;
    state.ExtractDir = version.extract.Path();
    RecordingInstallScreen screen;
    screen.title = config::LoadSetupConfig(state.ExtractDir, state, machine.windowsDir).HeadingLines[0].Text;
    screen.checkedRows = {0, 1};
    install::RunInstallation(state, screen);
  }

  // Uninstalls from the installation folder, answering All to the question.
  RecordingUninstallScreen Uninstall() const {
    RecordingUninstallScreen screen;
    screen.answers = {install::TConfirmAnswer::caAll};
    uninstall::RunUninstallation(folder, kTitle, screen);
    return screen;
  }

  SetupMachine machine;
  const std::string folder;  // the installation folder, with "\"
  const std::string ini;
  const std::string foreignFile;
  const std::string systemFile;
  SetupVersion first;
  SetupVersion second;

 private:
  static std::string Config(const std::string& version, const std::string& entries) {
    size_t count = 0;
    for (size_t at = entries.find("INIREG "); at != std::string::npos; at = entries.find("INIREG ", at + 1)) ++count;
    return "[Setup Screen]\r\nText Line 1=" + std::string(kTitle) +
           "\r\nMain Directory=Fault App\r\nUnder Program Files=1\r\n[Desktop]\r\n"
           "Fault App,<InstallDir>\\app.exe,X,X,,,Fault Folder,=\r\n[Uninstall Entry]\r\nDisplay Version=" +
           version + "\r\n[INI\\Registry]\r\nCount=" + std::to_string(count) + "\r\n" + entries;
  }
};

}  // namespace support
