// The wizard's own controls as the screens the install run, the finish
// actions and the uninstall run drive: page 5, page 6 and page 7.
#pragma once

#include <string>

#include "install/install_screen.h"
#include "wizard/Ins2.h"

namespace wizard {

// Page 5, with the rows and check boxes of page 3 and the first heading line.
class WizardInstallScreen : public install::InstallScreen {
 public:
  explicit WizardInstallScreen(TDisplayScreen& screen) : screen_(screen) {}

  void ShowStepMark(int step) override;
  void SetFileLine(const std::string& text) override;
  void SetFoldersLine(const std::string& text) override;
  void SetPhaseLine(const std::string& text) override;
  void ResetProgress(int range) override;
  void StepProgress() override;
  void Repaint() override;
  bool ShortcutRowChecked(int row) const override;
  bool AddFolderToDesktop() const override;
  bool AddFolderToStartMenu() const override;
  std::string Title() const override;
  void ShowFinishedPage() override;
  void LogAction(const std::string& text) override;
  void LogFailure(const std::string& text) override;

 private:
  TDisplayScreen& screen_;
};

// Page 6.
class WizardFinishScreen : public install::FinishScreen {
 public:
  explicit WizardFinishScreen(TDisplayScreen& screen) : screen_(screen) {}

  void SetHeading(const std::string& text) override;
  void Repaint() override;
  install::TFinishChoice Choice() const override;
  std::string LaunchItCaption() const override;
  void CloseForm() override;
  void LogAction(const std::string& text) override;
  void LogFailure(const std::string& text) override;

 private:
  TDisplayScreen& screen_;
};

// Page 7, whose status line lies under "Status:"; the question is the ui
// layer's Yes/No/All box, and closing it any other way keeps the file.
class WizardUninstallScreen : public install::UninstallScreen {
 public:
  explicit WizardUninstallScreen(TDisplayScreen& screen) : screen_(screen) {}

  void ShowStepMark(int step) override;
  void SetStepBold(int step, bool bold) override;
  void SetStatusLine(const std::string& text) override;
  void ResetProgress(int range) override;
  void StepProgress() override;
  void Repaint() override;
  install::TConfirmAnswer AskYesNoAll(const std::string& text) override;
  std::string RemoveCaption() const override;
  void SetRemoveButton(const std::string& caption, bool enabled) override;
  void SetFinalMessage(const std::string& text) override;
  void CloseForm() override;
  void LogAction(const std::string& text) override;
  void LogFailure(const std::string& text) override;

 private:
  TDisplayScreen& screen_;
};

// Wires the install run, the finish actions and the uninstall run into
// screen's seams. An error that ends the install run is shown in a message
// box and leaves the wizard on its install page.
void WireRuns(TDisplayScreen& screen);

}  // namespace wizard
