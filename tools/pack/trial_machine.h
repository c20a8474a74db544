// A fresh emulated Windows machine in a private scratch folder, for dry runs
// of a setup. Its one drive holds the Windows folder with its Temp, System,
// System32 and Fonts folders, Program Files, the shell's folders of every
// user and of one user where wine puts them (platform/known_folders.h) and a
// copy of the setup folder; the registry holds the (empty) Uninstall key. While the machine lives, no other drive is mapped, so
// nothing a setup names reaches the host's files, and programs the setup
// starts are recorded, never run. When the object goes, the machine goes
// with everything on it and the emulated platform is as before.
// Native builds only.
#pragma once

#include <map>
#include <string>

#include "install/machine_folders.h"
#include "platform/emulated/sandbox.h"

namespace pack {

// The user name wine gives the user's profile folder: the host's USER, or "user".
std::string WineUserName();

class TrialMachine {
 public:
  // windowsDir: a drive letter, ":\" and at least one folder name, such as
  // C:\windows (a trailing "\" is allowed). The files of the host folder
  // hostSetupFolder (its subfolders are no part of a setup) are copied into
  // the folder Setup at the drive's root. Throws std::runtime_error for a
  // windowsDir of another form, a host folder without files, or a machine
  // that cannot be made.
  TrialMachine(const std::string& windowsDir, const std::string& userName, const std::string& hostSetupFolder);
  ~TrialMachine();
  TrialMachine(const TrialMachine&) = delete;
  TrialMachine& operator=(const TrialMachine&) = delete;

  // The drive's root, such as C:\.
  std::string Root() const { return drive_.Root(); }
  // The shell folders an installation puts its links in.
  const install::ShellFolders& Shell() const { return shell_; }
  // The copy of the setup folder, ending in "\".
  const std::string& SetupFolder() const { return setupFolder_; }

 private:
  // The drives mapped and the current folder when it is made, put back as
  // they were when it goes.
  class HostView {
   public:
    HostView();
    ~HostView();
    HostView(const HostView&) = delete;
    HostView& operator=(const HostView&) = delete;
    void UnmapAllBut(char letter) const;

   private:
    std::map<char, std::string> hostFolders_;  // letter -> host folder
    std::string currentFolder_;
  };

  HostView hostView_;  // before drive_, so that it goes after it
  platform::emulated::ScratchDrive drive_;
  install::ShellFolders shell_;
  std::string setupFolder_;
};

}  // namespace pack
