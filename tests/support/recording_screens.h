// Screens for the install, finish and uninstall runs that record what the
// runs show and answer their questions from a script.
//
//   support::RecordingInstallScreen screen;
//   screen.title = "My App";
//   screen.checkedRows = {0, 1};
//   install::RunInstallation(state, screen);
//   EXPECT_EQ(screen.position, screen.range);
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "install/install_screen.h"

namespace support {

// Progress bar of a screen: steps beyond the range are counted too, so that
// a test sees them.
struct RecordedProgress {
  // range is whatever the last Reset set. position counts every StepProgress call and is never
  // capped, so position greater than range shows a run that stepped past its bar. resets counts
  // the Reset calls, so a test can tell how many times a run restarted the bar.
  int range = 0;
  int position = 0;
  int resets = 0;

  // A new range also zeroes position, so position always counts steps since the latest reset.
  void Reset(int newRange) {
    range = newRange;
    position = 0;
    ++resets;
  }
};

// Set checkedRows, the two folder flags and title before the run, because the run reads them as
// the user's answers. The fields after them only collect the calls the run makes.
class RecordingInstallScreen : public install::InstallScreen {
 public:
  // Answers of the folder page.
  std::set<int> checkedRows;
  // Both flags default to false, so a run adds the program folder to neither place unless the test
  // asks for it.
  bool folderDesktop = false;
  bool folderStartMenu = false;
  std::string title = "Tolvane Test App";

  // What the run showed.
  std::vector<int> marks;
  // Each Set*Line call appends, so these keep every text a run showed, in call order, and not only
  // the last one.
  std::vector<std::string> fileLines, foldersLines, phaseLines;
  RecordedProgress progress;
  int repaints = 0;
  bool finishedPage = false;
  std::vector<std::string> loggedActions;
  std::vector<std::string> loggedFailures;

  void ShowStepMark(int step) override { marks.push_back(step); }
  void SetFileLine(const std::string& text) override { fileLines.push_back(text); }
  void SetFoldersLine(const std::string& text) override { foldersLines.push_back(text); }
  void SetPhaseLine(const std::string& text) override { phaseLines.push_back(text); }
  void ResetProgress(int range) override { progress.Reset(range); }
  void StepProgress() override { ++progress.position; }
  void Repaint() override { ++repaints; }
  // A row counts as checked only when its number is in checkedRows, so an empty set leaves every
  // row unticked.
  bool ShortcutRowChecked(int row) const override { return checkedRows.count(row) != 0; }
  bool AddFolderToDesktop() const override { return folderDesktop; }
  bool AddFolderToStartMenu() const override { return folderStartMenu; }
  std::string Title() const override { return title; }
  void ShowFinishedPage() override { finishedPage = true; }
  void LogAction(const std::string& text) override { loggedActions.push_back(text); }
  void LogFailure(const std::string& text) override { loggedFailures.push_back(text); }
};

// choice defaults to fcReturnToWindows and launchIt to empty. Choice and LaunchItCaption return
// them unchanged.
class RecordingFinishScreen : public install::FinishScreen {
 public:
  install::TFinishChoice choice = install::TFinishChoice::fcReturnToWindows;
  std::string launchIt;

  std::vector<std::string> headings;
  std::vector<std::string> actions, failures;  // what went to the log
  bool closed = false;

  void SetHeading(const std::string& text) override { headings.push_back(text); }
  // Repaints are not counted here, unlike on the install screen.
  void Repaint() override {}
  install::TFinishChoice Choice() const override { return choice; }
  std::string LaunchItCaption() const override { return launchIt; }
  void CloseForm() override { closed = true; }
  void LogAction(const std::string& text) override { actions.push_back(text); }
  void LogFailure(const std::string& text) override { failures.push_back(text); }
};

class RecordingUninstallScreen : public install::UninstallScreen {
 public:
  // Answers to the Yes/No/All question, in order; a question beyond them fails the test.
  std::deque<install::TConfirmAnswer> answers;
  std::string removeCaption = "&Uninstall";

  std::vector<std::string> questions;
  std::vector<std::string> statusLines;
  std::vector<int> marks;
  // One flag per step, 0 to 4. SetStepBold keeps only the latest value for each step.
  bool bold[5] = {};
  RecordedProgress progress;
  bool removeEnabled = true;
  std::string finalMessage;
  bool closed = false;
  std::vector<std::string> loggedActions;
  std::vector<std::string> loggedFailures;

  void ShowStepMark(int step) override { marks.push_back(step); }
  void SetStepBold(int step, bool isBold) override { bold[step] = isBold; }
  void SetStatusLine(const std::string& text) override { statusLines.push_back(text); }
  void ResetProgress(int range) override { progress.Reset(range); }
  void StepProgress() override { ++progress.position; }
  void Repaint() override {}
  // The question is recorded before anything else, so an unexpected one still shows in questions.
  // When the scripted answers run out, ADD_FAILURE fails the test but lets the run go on, answered
  // with caNo.
  install::TConfirmAnswer AskYesNoAll(const std::string& text) override {
    questions.push_back(text);
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text;
      return install::TConfirmAnswer::caNo;
    }
    const install::TConfirmAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::string RemoveCaption() const override { return removeCaption; }
  // RemoveCaption returns the caption this call last stored (at first "&Uninstall"), so the run
  // reads back its own change.
  void SetRemoveButton(const std::string& caption, bool enabled) override {
    removeCaption = caption;
    removeEnabled = enabled;
  }
  // Only the last message is kept.
  void SetFinalMessage(const std::string& text) override { finalMessage = text; }
  void CloseForm() override { closed = true; }
  void LogAction(const std::string& text) override { loggedActions.push_back(text); }
  void LogFailure(const std::string& text) override { loggedFailures.push_back(text); }
};

}  // namespace support
