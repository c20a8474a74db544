/*
 * Adapts the wizard window's controls to the screen interfaces that the install run, the finish
 * actions and the uninstall run call, so those runs drive the window without naming its controls.
 * Each adapter holds a reference to the TDisplayScreen. Each of its calls forwards to one control,
 * or to the log in the shared setup state. WireRuns stores three lambdas on the screen; each one
 * builds a fresh adapter on the stack and starts the matching run. Failures logged through the
 * install and uninstall adapters also mark the run's outcome as failed, while the finish adapter
 * only logs them.
 */
#include "wizard/run_screens.h"

#include <array>

#include "install/finish_actions.h"
#include "install/install_run.h"
#include "platform/exception.h"
#include "uninstall/uninstall_run.h"

namespace wizard {

namespace {

// Turns only the bold bit of the label's current style on or off and keeps every other style bit;
// the cast narrows back to uint8_t because the bitwise operators work in int.
void SetBold(ui::Label& label, bool bold) {
  ui::Font font = label.GetFont();
  font.Style = static_cast<uint8_t>(bold ? font.Style | ui::kFontBold : font.Style & ~ui::kFontBold);
  label.SetFont(font);
}

// Starts the bar empty over 0..range, so StepProgress, which adds one each time, moves it one unit
// closer to full.
void ResetBar(ui::ProgressBar& bar, int range) {
  bar.SetRange(0, range);
  bar.SetPosition(0);
}

// A file, folder or link that could not be made or removed leaves the run
// incomplete, though it goes on.
void LogRunFailure(TDisplayScreen& screen, const std::string& text) {
  // The outcome is set before the text is logged and the run goes on; nothing here sets it back,
  // so one failure keeps the whole run marked failed even if later steps succeed.
  screen.Outcome = setup::kExitFailed;
  screen.State().Log.Failure(text);
}

}  // namespace

void WizardInstallScreen::ShowStepMark(int step) {
  // Steps count from 1: step 1 is Image1, step 2 InstallMark2 and step 3 InstallMark3; at() throws
  // std::out_of_range for any other step instead of showing a wrong mark.
  const std::array<ui::Picture*, 3> marks = {screen_.Image1, screen_.InstallMark2, screen_.InstallMark3};
  marks.at(step - 1)->Show();
}

void WizardInstallScreen::SetFileLine(const std::string& text) { screen_.Dest1->SetCaption(text); }

void WizardInstallScreen::SetFoldersLine(const std::string& text) { screen_.Label1->SetCaption(text); }

void WizardInstallScreen::SetPhaseLine(const std::string& text) { screen_.Label2->SetCaption(text); }

void WizardInstallScreen::ResetProgress(int range) { ResetBar(*screen_.ProgressBar1, range); }

void WizardInstallScreen::StepProgress() { screen_.ProgressBar1->StepBy(1); }

void WizardInstallScreen::Repaint() { screen_.ProcessMessages(); }

bool WizardInstallScreen::ShortcutRowChecked(int row) const {
  const std::vector<ui::ListItem>& rows = screen_.ListView1->Items();
  // A row outside the list reads as unchecked rather than failing, so the run may ask about rows
  // the list does not have.
  return row >= 0 && row < static_cast<int>(rows.size()) && rows[row].Checked;
}

// CheckBox2 is the box captioned "Add Folder to Desktop"; CheckBox1 below is the Start Menu one.
bool WizardInstallScreen::AddFolderToDesktop() const { return screen_.CheckBox2->Checked(); }

bool WizardInstallScreen::AddFolderToStartMenu() const { return screen_.CheckBox1->Checked(); }

// The first heading line's caption, as the loaded configuration set it.
std::string WizardInstallScreen::Title() const { return screen_.TextInfo1->Caption(); }

void WizardInstallScreen::ShowFinishedPage() { screen_.Notebook1->SetPageIndex(kFinishedPage); }

void WizardInstallScreen::LogAction(const std::string& text) { screen_.State().Log.Action(text); }

void WizardInstallScreen::LogFailure(const std::string& text) { LogRunFailure(screen_, text); }

void WizardFinishScreen::SetHeading(const std::string& text) { screen_.RxLabel2->SetCaption(text); }

void WizardFinishScreen::Repaint() { screen_.ProcessMessages(); }

install::TFinishChoice WizardFinishScreen::Choice() const {
  // Launch wins over restart if both read checked; anything else, including the Return to Windows
  // button, gives return to windows.
  if (screen_.LaunchItOption->Checked()) return install::TFinishChoice::fcLaunchProgram;
  if (screen_.reboot->Checked()) return install::TFinishChoice::fcRestartWindows;
  return install::TFinishChoice::fcReturnToWindows;
}

std::string WizardFinishScreen::LaunchItCaption() const { return screen_.LaunchIt->Caption(); }

void WizardFinishScreen::CloseForm() { screen_.CloseAtTheEndOfARun(); }

void WizardFinishScreen::LogAction(const std::string& text) { screen_.State().Log.Action(text); }

void WizardFinishScreen::LogFailure(const std::string& text) { screen_.State().Log.Failure(text); }

// Counts from 1 like the install marks; at() throws for a step outside UninstallMarks, which holds
// the four marks made in CreateStepMarks.
void WizardUninstallScreen::ShowStepMark(int step) { screen_.UninstallMarks.at(step - 1)->Show(); }

void WizardUninstallScreen::SetStepBold(int step, bool bold) {
  const std::array<ui::Label*, 4> steps = {screen_.Start1, screen_.Start2, screen_.Start3, screen_.Start4};
  // Start1 to Start4 are the four step lines of the uninstall page, in order.
  SetBold(*steps.at(step - 1), bold);
}

void WizardUninstallScreen::SetStatusLine(const std::string& text) { screen_.UninstallStatus->SetCaption(text); }

void WizardUninstallScreen::ResetProgress(int range) { ResetBar(*screen_.ProgressBar2, range); }

void WizardUninstallScreen::StepProgress() { screen_.ProgressBar2->StepBy(1); }

void WizardUninstallScreen::Repaint() { screen_.ProcessMessages(); }

install::TConfirmAnswer WizardUninstallScreen::AskYesNoAll(const std::string& text) {
  // Only Yes and All are mapped through; every other answer the backend gives falls to caNo.
  switch (screen_.Application().GetBackend().AskYesNoAll(text)) {
    case ui::YesNoAllAnswer::Yes:
      return install::TConfirmAnswer::caYes;
    case ui::YesNoAllAnswer::All:
      return install::TConfirmAnswer::caAll;
    default:
      return install::TConfirmAnswer::caNo;
  }
}

std::string WizardUninstallScreen::RemoveCaption() const { return screen_.Remove->Caption(); }

void WizardUninstallScreen::SetRemoveButton(const std::string& caption, bool enabled) {
  // Caption and enabled state change together, so the button never shows new text in the old
  // state.
  screen_.Remove->SetCaption(caption);
  screen_.Remove->SetEnabled(enabled);
}

void WizardUninstallScreen::SetFinalMessage(const std::string& text) { screen_.TextInfo2->SetCaption(text); }

void WizardUninstallScreen::CloseForm() { screen_.CloseAtTheEndOfARun(); }

void WizardUninstallScreen::LogAction(const std::string& text) { screen_.State().Log.Action(text); }

void WizardUninstallScreen::LogFailure(const std::string& text) { LogRunFailure(screen_, text); }

namespace {

// What a failed installation left: nothing, or what could not be undone.
std::string UndoneText(const install::EInstallFailed& failure) {
  if (failure.NotUndone().empty()) return kNothingChangedText;
  // With three entries not undone, first "A", the text reads "Not everything could be undone: A
  // and 2 more, which the setup's log names."; with one entry it ends "A.".
  const size_t more = failure.NotUndone().size() - 1;
  return "Not everything could be undone: " + failure.NotUndone().front() +
         (more ? " and " + std::to_string(more) + " more, which the setup's log names." : ".");
}

}  // namespace

void WireRuns(TDisplayScreen& screen) {
  // The lambdas capture screen by reference, so the screen must outlive them.
  screen.RunInstallation = [&screen] {
    WizardInstallScreen page(screen);
    try {
      // Only EInstallFailed is caught here; any other exception leaves the lambda.
      install::RunInstallation(screen.State(), page);
    } catch (const install::EInstallFailed& failure) {
      screen.ShowFailure("Installation Failed:", failure.Message(), UndoneText(failure));
    }
  };
  screen.FinishActions = [&screen] {
    WizardFinishScreen page(screen);
    install::Finished1Click(screen.State(), page, screen.WinReboot1);
  };
  screen.UninstallRun = [&screen] {
    WizardUninstallScreen page(screen);
    // UninstallDir is the current folder taken when the screen was constructed.
    uninstall::RunUninstallation(screen.UninstallDir, screen.UninstallTitle, page, screen.State().PrivateCopyDir);
  };
}

}  // namespace wizard
