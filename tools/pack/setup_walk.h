// The setup program driven through its wizard as a person with no wishes of
// their own would: the real program on the headless ui backend, every answer
// its default unless chosen here. Dialogs that a dry run cannot answer are
// refused and reported.
#pragma once

#include <string>
#include <vector>

namespace pack {

struct WalkChoices {
  std::string folder;               // the installation folder to type; empty keeps the proposed one
  std::vector<std::string> tick;    // link rows to tick on the shortcuts page (see FindShortcutRows)
  std::vector<std::string> untick;  // link rows to clear
};

struct WalkOutcome {
  bool completed = false;           // the wizard went to its end and closed
  std::string installFolder;        // the folder installed into, ending in "\"
  std::vector<std::string> problems;  // dialogs refused, pages not reached, unknown rows
  std::vector<std::string> answers;   // questions answered on the way, with the answer
};

// A row of the shortcuts page as the page shows it: the program and the place.
struct ShortcutRowCaption {
  std::string program;  // "Program to Add"
  std::string place;    // "Where to Add": StartMenu, Desktop or Quick Launch
};

// The indexes (from 0) of the rows rowName names: a row number counted
// from 1, or the program and the place joined by a comma ("Read Me,Desktop",
// without regard to case). Empty when no row fits.
std::vector<int> FindShortcutRows(const std::vector<ShortcutRowCaption>& rows, const std::string& rowName);

// Starts the setup program in setupFolder (the current folder is changed to
// it) and walks its wizard: the licence accepted, the folder typed when
// chosen, the link rows as preset but for the choices, Next up to Finished,
// "Return to Windows ", Finished.
WalkOutcome InstallThroughWizard(const std::string& setupFolder, const WalkChoices& choices);

// Starts the setup program again from installFolder, as the running program
// there, and presses its uninstall button; a question whether to delete a
// file Windows may use is answered No.
WalkOutcome UninstallThroughWizard(const std::string& installFolder);

}  // namespace pack
