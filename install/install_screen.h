// The controls of the wizard that the install run, the finish actions and
// the uninstall run drive. The wizard implements them with its own controls;
// the runs know nothing else of the screen.
#pragma once

#include <string>

namespace install {

// The install page (page 5) and what the run reads from the folder page.
class InstallScreen {
 public:
  virtual ~InstallScreen() = default;

  // Shows the mark beside install step 1 (Image1), 2 (InstallMark2) or 3 (InstallMark3).
  virtual void ShowStepMark(int step) = 0;
  virtual void SetFileLine(const std::string& text) = 0;     // Dest1
  virtual void SetFoldersLine(const std::string& text) = 0;  // Label1
  virtual void SetPhaseLine(const std::string& text) = 0;    // Label2
  // ProgressBar1 back at 0, full after range steps.
  virtual void ResetProgress(int range) = 0;
  virtual void StepProgress() = 0;
  // Lets pending window messages through so that the page repaints.
  virtual void Repaint() = 0;

  // The check mark of ShortcutRow row: rows 3i, 3i+1 and 3i+2 are the Start
  // Menu, Desktop and Quick Launch rows of Desktop entry i.
  virtual bool ShortcutRowChecked(int row) const = 0;
  virtual bool AddFolderToDesktop() const = 0;    // CheckBox2
  virtual bool AddFolderToStartMenu() const = 0;  // CheckBox1
  // The caption of TextInfo1, the screen's first text line: the application title.
  virtual std::string Title() const = 0;
  // Moves the wizard one page on, to the Finished page.
  virtual void ShowFinishedPage() = 0;
  // Record something done, or something that failed with its reason, in
  // the setup's log; a screen without a log leaves them.
  virtual void LogAction(const std::string&) {}
  virtual void LogFailure(const std::string&) {}
};

// The ending choices of the Finished page.
enum class TFinishChoice { fcLaunchProgram, fcRestartWindows, fcReturnToWindows };

// The Finished page (page 6).
class FinishScreen {
 public:
  virtual ~FinishScreen() = default;

  virtual void SetHeading(const std::string& text) = 0;  // RxLabel2
  virtual void Repaint() = 0;
  // The checked one of LaunchItOption, reboot and ReturnToWIndows.
  virtual TFinishChoice Choice() const = 0;
  // The caption of LaunchIt: the full path of the program to start.
  virtual std::string LaunchItCaption() const = 0;
  virtual void CloseForm() = 0;
  // Record something done, or something that failed with its reason, in
  // the setup's log; a screen without a log leaves them.
  virtual void LogAction(const std::string&) {}
  virtual void LogFailure(const std::string&) {}
};

// The answers of the question whose buttons are Yes, No and All.
enum class TConfirmAnswer { caYes, caNo, caAll };

// The uninstall page (page 7).
class UninstallScreen {
 public:
  virtual ~UninstallScreen() = default;

  // Shows the mark beside uninstall step 1 to 4 (UninstallMark1 ... UninstallMark4).
  virtual void ShowStepMark(int step) = 0;
  // Sets the caption of step 1 to 4 (Start1 ... Start4) bold or normal.
  virtual void SetStepBold(int step, bool bold) = 0;
  // The status line under "Status:".
  virtual void SetStatusLine(const std::string& text) = 0;
  // The page's progress bar back at 0, full after range steps.
  virtual void ResetProgress(int range) = 0;
  virtual void StepProgress() = 0;
  virtual void Repaint() = 0;
  // Asks text with the buttons Yes, No and All; modal.
  virtual TConfirmAnswer AskYesNoAll(const std::string& text) = 0;
  virtual std::string RemoveCaption() const = 0;  // the button Remove
  virtual void SetRemoveButton(const std::string& caption, bool enabled) = 0;
  virtual void SetFinalMessage(const std::string& text) = 0;  // TextInfo2
  virtual void CloseForm() = 0;
  // Record something done, or something that failed with its reason, in
  // the setup's log; a screen without a log leaves them.
  virtual void LogAction(const std::string&) {}
  virtual void LogFailure(const std::string&) {}
};

}  // namespace install
