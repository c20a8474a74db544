// TDisplayScreen: the full-screen setup window. A gradient background with
// four heading lines and an optional logo lies behind the wizard panel, a
// notebook of eight pages over a button bar:
//   0 page1 (welcome)     1 Page2 (licence)      2 Page3 (destination folder)
//   3 Page4 (shortcuts)   4 ReadyToInstall       5 install (progress)
//   6 Finished            7 Uninstaller          8 Failed
// Install mode walks pages FirstPage to 6; uninstall mode shows page 7 only;
// a run that fails ends on page 8.
// The install run, the finish actions and the uninstall run are wired in
// through RunInstallation, FinishActions and UninstallRun.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/Global.h"
#include "app/switches.h"
#include "config/setup_config.h"
#include "extract/Unzip1.h"
#include "install/WinReboot.h"
#include "ui/buttons.h"
#include "ui/folder_edit.h"
#include "ui/form.h"
#include "ui/list_view.h"
#include "ui/panels.h"
#include "ui/pictures.h"
#include "ui/progress_controls.h"
#include "ui/text_controls.h"

namespace wizard {

enum PageIndex {
  kWelcomePage = 0,
  kLicencePage = 1,
  kFolderPage = 2,
  kShortcutsPage = 3,
  kReadyPage = 4,
  kInstallPage = 5,
  kFinishedPage = 6,
  kUninstallPage = 7,
  kFailedPage = 8,
};

constexpr const char* kNoUninstallInfoTitle = "No Uninstall Information Found!!";
constexpr const char* kExitCaption = "EXIT";
constexpr const char* kNothingChangedText = "Nothing was changed on this computer.";

class TDisplayScreen {
 public:
  // FormCreate: builds the window's controls and the setup state's paths.
  // Throws platform::EInOutError when a folder named on the command line
  // cannot be entered.
  TDisplayScreen(ui::Application& application, setup::TSetupState& state, std::vector<std::string> args);
  ~TDisplayScreen();  // FormDestroy
  TDisplayScreen(const TDisplayScreen&) = delete;
  TDisplayScreen& operator=(const TDisplayScreen&) = delete;

  ui::Form& Form() { return *form_; }
  ui::Application& Application() { return application_; }
  setup::TSetupState& State() { return state_; }
  const std::string& WindowsDir() const { return windowsDir_; }

  // --- the runs behind the last pages ---
  // The window wires in the real runs (wizard/run_screens.h); a test may
  // put its own in their place.
  // Entering page 5: the install run, which ends by selecting page 6.
  // Without it, page 6 follows at once.
  std::function<void()> RunInstallation;
  // The Finished button's actions before the window closes.
  std::function<void()> FinishActions;
  // The uninstall button's run before the window closes.
  std::function<void()> UninstallRun;

  // --- window events ---
  void FormShow();
  // Refuses while an install or uninstall run, or Finished's work, goes on.
  void FormCloseQuery(bool& canClose);
  // A run's own end: closes the window though the run is still on the stack.
  void CloseAtTheEndOfARun();
  void Timer1Timer();
  void FormResize();

  // --- navigation ---
  void Notebook1PageChanged();
  void Next1Click();
  void Back1Click();
  void acceptClick();
  void declineClick();
  void Cancel1Click();
  void Finished1Click();
  void removeClick();

  // --- the screen's look ---
  // Loads folder's install.cfg and finstall.cfg into the setup state and
  // onto the screen, then lays the screen out.
  void LoadSetupConfig(const std::string& folder);
  void AdjustFonts1Click();
  void LogoPosChanges1Click();
  void LoadLogo1Click();
  void DisplayStyleChanges1Click();

  // Lets pending window messages through so that the window repaints.
  void ProcessMessages() { application_.ProcessMessages(); }

  // The failure page: heading (such as "Installation Failed:"), the
  // reason, and what became of the machine; its button closes the window.
  // The run's outcome is a failure, and the setup's log gets the reason.
  void ShowFailure(const std::string& heading, const std::string& reason, const std::string& outcome);
  // Runs a click's work; an error it raises takes the run's failure path
  // instead of leaving the window procedure.
  void Guarded(const std::function<void()>& work);

  int FirstPage = 0;
  bool NoLicenseText = false;
  // How the window ended: cancelled unless a run took it to its end, failed
  // when the install or uninstall run left something undone.
  setup::SetupExitCode Outcome = setup::kExitCancelled;
  std::string UninstallDir;
  std::string UninstallTitle;

  // The screen.
  ui::GradientPanel* SetupScreen;
  ui::ShadowLabel* TextInfo1;
  ui::ShadowLabel* TextInfo2;
  ui::ShadowLabel* TextInfo3;
  ui::ShadowLabel* TextInfo4;
  ui::Picture* LogoImage2;
  ui::Panel* ImageHolder1;
  ui::GifView* LogoImage;
  ui::Panel* Wizard;
  ui::Panel* Panel1;
  ui::Notebook* Notebook1;
  ui::Timer* Timer1;
  // The button bar.
  ui::Button* Cancel1;
  ui::Button* decline;
  ui::Button* Accept;
  ui::Button* Back1;
  ui::Button* Next1;
  // Page 0.
  ui::Label* Label14;
  ui::Label* Label15;
  ui::Label* Label16;
  // Page 1.
  ui::Label* Label3;
  ui::Memo* LicenseMemo;
  ui::Label* Label4;
  // Page 2.
  ui::Label* Label6;
  ui::FolderEdit* Main_Dir;
  // Page 3.
  ui::Label* CreateFolder;
  ui::CheckBox* CheckBox1;
  ui::CheckBox* CheckBox2;
  ui::ListView* ListView1;
  // Page 4.
  ui::Label* RxLabel5;
  ui::Memo* Memo3;
  // Page 5.
  ui::Label* source;
  ui::Label* Dest1;
  ui::Label* Label1;
  ui::Label* Label2;
  ui::ProgressBar* ProgressBar1;
  ui::Picture* Image1;
  ui::Picture* InstallMark2;
  ui::Picture* InstallMark3;
  // Page 6.
  ui::Label* RxLabel2;
  ui::Label* RxLabel3;
  ui::RadioButton* reboot;
  ui::RadioButton* LaunchItOption;
  ui::RadioButton* ReturnToWIndows;
  ui::Label* LaunchIt;
  ui::Button* Finished1;
  // Page 7.
  ui::Label* Start1;
  ui::Label* Start2;
  ui::Label* Start3;
  ui::Label* Start4;
  ui::Label* Label5;
  ui::ProgressBar* ProgressBar2;
  ui::Button* Remove;
  // The uninstall run's status texts, under "Status:" and the progress bar.
  ui::Label* UninstallStatus;
  std::array<ui::Picture*, 4> UninstallMarks;
  // Page 8.
  ui::Label* FailedHeading;
  ui::Label* FailedReason;
  ui::Label* FailedOutcome;
  ui::Button* FailedClose;

  install::TWinReboot WinReboot1;

 private:
  void BuildScreen();
  void BuildWizard();
  void BuildPages();
  void BuildWelcomePage(ui::NotebookPage& page);
  void BuildLicencePage(ui::NotebookPage& page);
  void BuildFolderPage(ui::NotebookPage& page);
  void BuildShortcutsPage(ui::NotebookPage& page);
  void BuildReadyPage(ui::NotebookPage& page);
  void BuildInstallPage(ui::NotebookPage& page);
  void BuildFinishedPage(ui::NotebookPage& page);
  void BuildUninstallPage(ui::NotebookPage& page);
  void BuildFailedPage(ui::NotebookPage& page);
  void CreateStepMarks();
  void WireEvents();

  void ShowInstallModePages();
  void ShowUninstallPage();
  void LoadLicense();
  void ApplyScreenConfig(const config::SetupConfig& config);
  void ShowFinishedChoices();
  void BuildShortcutList();
  void EnterInstallPage();
  void EnterFinishedPage();
  void EnterUninstallPage();
  void EnterFailedPage();
  void CentreWizard();
  void PlaceWizard();
  void PlaceLicenceText();
  void ShowNavigation();
  void EnterPage();
  void FocusPage();
  void RunButtonWork(const std::function<void()>& work);
  // Runs an install or uninstall run, or Finished's work, during which the
  // window refuses to close.
  void RunWithoutClosing(const std::function<void()>& run);
  void GoToPage(int index) { Notebook1->SetPageIndex(index); }
  void RemoveExtractDir();

  ui::Application& application_;
  setup::TSetupState& state_;
  std::vector<std::string> args_;
  std::string windowsDir_;
  std::unique_ptr<ui::Form> form_;
  std::unique_ptr<extract::TUNZIP> unzip_;
  bool extractDirCreated_ = false;
  bool buttonWorking_ = false;
  bool runInProgress_ = false;
  std::array<int, config::kHeadingLineCount> headingPixelsPerInch_ = {96, 96, 96, 96};
};

}  // namespace wizard
