/*
 * Drives the setup program headlessly through its wizard, installing from a setup folder or
 * uninstalling from an installation folder, and reports the result in a WalkOutcome. Each walk
 * first changes the process's current folder, then starts a wizard::SetupProgram with a
 * WalkBackend. That backend refuses and records every dialog except the yes/no/all question, which
 * it answers No. WalkToFinished clicks Accept or Next page by page, filling in the folder and
 * ticking shortcut rows chosen by FindShortcutRows on the way. Problems accumulate in
 * outcome.problems. Finish lets the program run to its end and sets completed only when the window
 * had closed and no problem was recorded.
 */
#include "tools/pack/setup_walk.h"

#include <algorithm>
#include <charconv>

#include "app/command_lines.h"
#include "platform/files.h"
#include "platform/string_list.h"
#include "ui/headless/headless_backend.h"
#include "wizard/setup_program.h"

namespace pack {
namespace {

// More clicks than any walk from the first page to Finished takes.
constexpr int kMaxClicks = 20;

// Indexed by wizard page number. PageName checks the bounds, so any other number prints without a
// name.
constexpr const char* kPageNames[] = {"welcome", "licence", "destination folder", "shortcuts",
                                      "ready to install", "install", "finished", "uninstall", "failed"};

// Dialog texts may span lines. Flattening them keeps each recorded problem or answer on one line.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// The headless backend, with every dialog refused and reported but the
// question whether to delete a file Windows may use, which is answered No.
class WalkBackend : public ui::headless::HeadlessBackend {
 public:
  explicit WalkBackend(WalkOutcome& outcome) : outcome_(outcome) {}

  void ShowMessage(const std::string& text) override { Refuse(text); }
  // Recorded in answers, not problems, so this answer does not by itself stop the walk from
  // completing.
  ui::YesNoAllAnswer AskYesNoAll(const std::string& text) override {
    outcome_.answers.push_back(OneLine(text) + " -> No");
    return ui::YesNoAllAnswer::No;
  }
  bool AskRetry(const std::string& text) override { return Refuse(text); }
  bool InputText(const std::string&, const std::string& prompt, std::string&) override { return Refuse(prompt); }
  bool BrowseForFolder(const std::string& title, std::string&) override { return Refuse(title); }

 private:
  // Recorded as a problem, which later keeps completed false. Returning false cancels the dialog.
  bool Refuse(const std::string& text) {
    outcome_.problems.push_back("dialog: " + OneLine(text));
    return false;
  }

  WalkOutcome& outcome_;
};

std::string PageName(int page) {
  const bool known = page >= 0 && page < static_cast<int>(std::size(kPageNames));
  return "page " + std::to_string(page) + (known ? std::string(" (") + kPageNames[page] + ")" : "");
}

// The place comes from the first sub-item, or is empty when the item has none.
std::vector<ShortcutRowCaption> RowCaptions(const ui::ListView& list) {
  std::vector<ShortcutRowCaption> rows;
  for (const ui::ListItem& item : list.Items())
    rows.push_back({item.Caption, item.SubItems.empty() ? "" : item.SubItems[0]});
  return rows;
}

// Example: "1 app.exe,Desktop; 2 app.exe,Start Menu", or "none" for an empty list.
std::string RowList(const std::vector<ShortcutRowCaption>& rows) {
  std::string list;
  for (size_t i = 0; i < rows.size(); ++i)
    list += (i ? "; " : "") + std::to_string(i + 1) + " " + rows[i].program + "," + rows[i].place;
  return rows.empty() ? "none" : list;
}

// Sets the rows named in rowNames to checked; false (with the problem) when
// one names no row.
bool SetRows(ui::ListView& list, const std::vector<std::string>& rowNames, bool checked, WalkOutcome& outcome) {
  // Stops at the first name that matches no row. Rows set by earlier names stay set. A caption may
  // match several rows, and every one is set.
  const std::vector<ShortcutRowCaption> rows = RowCaptions(list);
  for (const std::string& rowName : rowNames) {
    const std::vector<int> found = FindShortcutRows(rows, rowName);
    if (found.empty()) {
      outcome.problems.push_back("no shortcut row " + rowName + "; the rows: " + RowList(rows));
      return false;
    }
    for (int row : found) list.SetItemCheckedByUser(row, checked);
  }
  return true;
}

// Clicks through the wizard's pages up to Finished; false where it stops.
bool WalkToFinished(wizard::TDisplayScreen& screen, const WalkChoices& choices, WalkOutcome& outcome) {
  // Each pass makes at most one click, for up to kMaxClicks passes, and the loop ends once the
  // form closes. On the shortcuts page, tick is applied before untick, so a row in both ends
  // unticked. A failed SetRows cancels the wizard. When neither Accept nor Next shows, the loop
  // breaks and the page is reported.
  for (int click = 0; click < kMaxClicks && !screen.Form().Closed(); ++click) {
    const int page = screen.Notebook1->PageIndex();
    if (page == wizard::kFinishedPage) return true;
    if (page == wizard::kFolderPage && !choices.folder.empty()) screen.Main_Dir->SetTextByUser(choices.folder);
    if (page == wizard::kShortcutsPage && !(SetRows(*screen.ListView1, choices.tick, true, outcome) &&
                                            SetRows(*screen.ListView1, choices.untick, false, outcome))) {
      screen.Cancel1->Click();
      return false;
    }
    if (screen.Accept->Showing()) {
      screen.Accept->Click();
    } else if (screen.Next1->Showing()) {
      screen.Next1->Click();
    } else {
      break;
    }
  }
  // Reached on running out of clicks, a closed form, or no button to press. On the failed page,
  // its reason is appended.
  const int page = screen.Notebook1->PageIndex();
  outcome.problems.push_back("the wizard stopped on " + PageName(page) +
                             (page == wizard::kFailedPage ? ": " + OneLine(screen.FailedReason->Caption()) : ""));
  return false;
}

// Lets the program end and notes whether its window closed.
void Finish(wizard::SetupProgram& program, WalkOutcome& outcome) {
  // Closed is read before Run, so completion depends on the window having closed from the walk's
  // own clicks.
  const bool closed = program.Screen().Form().Closed();
  program.Run();
  outcome.completed = closed && outcome.problems.empty();
}

}  // namespace

// A name that is wholly a number picks that 1-based row: "2" with three rows gives {1}, while "0",
// "4" or "-1" give nothing and are not tried as captions. Any other name, such as "2a", is
// compared ignoring ASCII case with "program,place".
std::vector<int> FindShortcutRows(const std::vector<ShortcutRowCaption>& rows, const std::string& rowName) {
  int number = 0;
  const auto [end, error] = std::from_chars(rowName.data(), rowName.data() + rowName.size(), number);
  if (error == std::errc() && end == rowName.data() + rowName.size())
    return number >= 1 && number <= static_cast<int>(rows.size()) ? std::vector<int>{number - 1} : std::vector<int>{};
  std::vector<int> found;
  for (size_t i = 0; i < rows.size(); ++i)
    if (platform::SameTextAscii(rows[i].program + "," + rows[i].place, rowName)) found.push_back(static_cast<int>(i));
  return found;
}

// Extraction failure is checked before any click. After reaching Finished, the folder the wizard
// settled on is saved with a trailing backslash. The return-to-Windows box is checked before
// Finished is clicked.
WalkOutcome InstallThroughWizard(const std::string& setupFolder, const WalkChoices& choices) {
  WalkOutcome outcome;
  WalkBackend backend(outcome);
  if (!platform::ChangeFolder(setupFolder)) {
    outcome.problems.push_back("cannot enter " + setupFolder);
    return outcome;
  }
  wizard::SetupProgram program(backend, {});
  if (!program.Start()) {
    outcome.problems.push_back("the setup program ended at its start");
    return outcome;
  }
  if (program.State().ExtractFailed) {
    outcome.problems.push_back("the payload could not be unpacked");
  } else if (WalkToFinished(program.Screen(), choices, outcome)) {
    wizard::TDisplayScreen& screen = program.Screen();
    outcome.installFolder = setup::WithTrailingBackslash(program.State().MainDirText);
    screen.ReturnToWIndows->SetCheckedByUser();
    screen.Finished1->Click();
  }
  Finish(program, outcome);
  return outcome;
}

WalkOutcome UninstallThroughWizard(const std::string& installFolder) {
  WalkOutcome outcome;
  WalkBackend backend(outcome);
  if (!platform::ChangeFolder(installFolder)) {
    outcome.problems.push_back("cannot enter the installation folder " + installFolder);
    return outcome;
  }
  // On Windows the installed program hands the uninstall to a private copy
  // of itself, so that its own file can go too; here it uninstalls in place
  // and nothing holds its file.
  wizard::SetupProgram program(backend, {});
  if (!program.Start()) {
    outcome.problems.push_back("the uninstaller ended at its start");
    return outcome;
  }
  wizard::TDisplayScreen& screen = program.Screen();
  // Both the wrong opening page and an Exit caption on Remove are recorded as problems. Remove is
  // still clicked whenever it shows, so the program can end before Finish runs it.
  if (screen.Notebook1->PageIndex() != wizard::kUninstallPage)
    outcome.problems.push_back("the program opened on " + PageName(screen.Notebook1->PageIndex()));
  else if (screen.Remove->Caption() == wizard::kExitCaption)
    outcome.problems.push_back("the uninstaller found no uninstall information");
  if (screen.Remove->Showing()) screen.Remove->Click();
  Finish(program, outcome);
  return outcome;
}

}  // namespace pack
