// Start-up, shut-down and navigation of the setup window.
#include "wizard/Ins2.h"

#include <utility>
#include <vector>

#include "app/Routines.h"
#include "app/command_lines.h"
#include "app/setup.h"
#include "config/install_list.h"
#include "config/uninstall_log.h"
#include "install/protected_copy.h"
#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/scratch_folder.h"
#include "platform/shell.h"
#include "wizard/screen_layout.h"
#include "wizard/shortcut_rows.h"

namespace wizard {

namespace {

constexpr const char* kLicenseFileName = "license.txt";
constexpr const char* kUninstallBottomLine = "Tolvane Uninstaller | Dunmoor, Inc.";
constexpr const char* kExitHint = "No Uninstall Info. Click here to Exit.";
constexpr const char* kInstalledText = "The installation itself is complete.";
constexpr const char* kUninstallStoppedText =
    "The uninstall stopped here; the setup's log names each file it removed.";
constexpr int kLastPage = kUninstallPage;
constexpr int kBottomLineGap = 15;
constexpr ui::Size kInstallWizardSize = {300, 130};
constexpr ui::Size kFinishedWizardSize = {440, 230};
// The designed 345 x 175 and a line for the status texts below the progress bar.
constexpr ui::Size kUninstallWizardSize = {345, 191};

}  // namespace

TDisplayScreen::~TDisplayScreen() {
  // FormDestroy. Only the program's own private folder is removed, whole:
  // payload files that unpacked read-only go too.
  setup::ReleaseSetupLists(state_);
  RemoveExtractDir();
}

void TDisplayScreen::RemoveExtractDir() {
  if (!extractDirCreated_ || !platform::FolderExists(state_.ExtractDir)) return;
  platform::RemoveTree(state_.ExtractDir);
}

void TDisplayScreen::FormShow() {
  if (state_.UninstallMode) {
    ShowUninstallPage();
  } else {
    ShowInstallModePages();
  }
  // The wizard takes input once its first page is shown: a click while the
  // payload unpacks or the page is set up is not taken.
  if (form_->Closed() || state_.ExtractFailed) return;
  Wizard->SetEnabled(true);
  FocusPage();
}

void TDisplayScreen::ShowInstallModePages() {
  unzip_ = std::make_unique<extract::TUNZIP>(application_, state_,
                                             [this](const std::string& folder) { LoadSetupConfig(folder); });
  unzip_->FormShow();
  unzip_->RunExtraction();
  extractDirCreated_ = unzip_->ExtractDirCreated();
  if (state_.ExtractFailed) {
    Timer1->SetRunning(true);
    return;
  }
  unzip_.reset();
  FormResize();
  LogoImage->SetAnimate(true);
  LoadLicense();
  FirstPage = state_.RestartOption ? kWelcomePage : kLicencePage;
  GoToPage(FirstPage);
  Notebook1PageChanged();
}

void TDisplayScreen::LoadLicense() {
  LicenseMemo->Clear();
  NoLicenseText = true;
  platform::TStringList lines;
  if (config::ReadInstallList(state_.ExtractDir + kLicenseFileName, lines)) {
    LicenseMemo->SetLines(lines.Lines());
    NoLicenseText = false;
  }
}

// Started in an installation folder (or its protected copy's), the program
// uninstalls that folder's installation, whatever another installation of
// the same title registered; started elsewhere with a title, it follows the
// title's Uninstall entry. The title comes from the log the uninstall
// trusts.
void TDisplayScreen::ShowUninstallPage() {
  LoadSetupConfig(state_.SourceDir);
  GoToPage(kUninstallPage);
  Notebook1PageChanged();
  const std::string currentDir = setup::WithTrailingBackslash(platform::CurrentFolder());
  std::string title = setup::JoinArguments(args_);
  UninstallDir = currentDir;
  if (!platform::FileExists(currentDir + config::kUninstallLogName) && !title.empty())
    UninstallDir = setup::RegisteredInstallFolder(title);
  if (!UninstallDir.empty()) {
    const install::UninstallLogSource source = install::FindUninstallLog(UninstallDir);
    UninstallDir = source.installFolder;
    if (platform::FileExists(source.logPath)) title = config::ReadUninstallTitle(source.logPath);
  }
  UninstallTitle = title;
  TextInfo1->SetCaption(title);
  TextInfo4->SetCaption(kUninstallBottomLine);
  if (TextInfo1->Caption().empty()) {
    TextInfo1->SetCaption(kNoUninstallInfoTitle);
    Remove->SetCaption(kExitCaption);
    Remove->SetHint(kExitHint);
    form_->Repaint();
  } else {
    LoadSetupConfig(UninstallDir);
  }
}

// An install or uninstall run, or the Finished button's work, cannot be
// closed half way; each closes the window itself at its end.
void TDisplayScreen::FormCloseQuery(bool& canClose) {
  canClose = !runInProgress_;
  if (!canClose) return;
  Notebook1->OnPageChanged = nullptr;
  for (ui::Button* button : {Next1, Back1, Cancel1, decline, Accept}) button->OnClick = nullptr;
}

void TDisplayScreen::Timer1Timer() {
  Timer1->SetRunning(false);
  form_->Close();
}

void TDisplayScreen::Next1Click() {
  RunButtonWork([this] {
    if (Notebook1->PageIndex() < kLastPage) GoToPage(Notebook1->PageIndex() + 1);
  });
}

void TDisplayScreen::Back1Click() {
  RunButtonWork([this] {
    if (Notebook1->PageIndex() > FirstPage) GoToPage(Notebook1->PageIndex() - 1);
  });
}

void TDisplayScreen::acceptClick() {
  RunButtonWork([this] { GoToPage(Notebook1->PageIndex() + 1); });
}

// One button's work at a time: the buttons that do work (all but Cancel and
// Decline, which only close) are disabled from a click until its work is
// done (the next page entered, the run ended), and a click that still
// arrives meanwhile is not taken. So a double click runs nothing twice, and
// no click meant for one page lands on the next.
void TDisplayScreen::RunButtonWork(const std::function<void()>& work) {
  if (buttonWorking_) return;
  buttonWorking_ = true;
  struct WorkDone {
    TDisplayScreen& screen;
    std::vector<std::pair<ui::Button*, bool>> enabledBefore;
    ~WorkDone() {
      screen.buttonWorking_ = false;
      if (screen.form_->Closed()) return;
      for (const auto& [button, enabled] : enabledBefore) button->SetEnabled(enabled);
    }
  } done{*this, {}};
  for (ui::Button* button : {Next1, Back1, Accept, Finished1, Remove}) {
    done.enabledBefore.emplace_back(button, button->Enabled());
    button->SetEnabled(false);
  }
  work();
}

void TDisplayScreen::RunWithoutClosing(const std::function<void()>& run) {
  runInProgress_ = true;
  struct RunDone {
    bool& flag;
    ~RunDone() { flag = false; }
  } done{runInProgress_};
  run();
}

void TDisplayScreen::CloseAtTheEndOfARun() {
  runInProgress_ = false;
  form_->Close();
}

void TDisplayScreen::declineClick() { form_->Close(); }

void TDisplayScreen::Cancel1Click() { form_->Close(); }

void TDisplayScreen::Finished1Click() {
  RunButtonWork([this] {
    if (Outcome != setup::kExitFailed) Outcome = setup::kExitDone;
    if (FinishActions) RunWithoutClosing(FinishActions);
    form_->Close();
  });
}

void TDisplayScreen::removeClick() {
  RunButtonWork([this] {
    if (Remove->Caption() == kExitCaption) {
      Outcome = setup::kExitNoUninstallInfo;
    } else {
      if (UninstallRun) RunWithoutClosing(UninstallRun);
      if (Outcome != setup::kExitFailed) Outcome = setup::kExitDone;
    }
    form_->Close();
  });
}

void TDisplayScreen::ShowNavigation() {
  Back1->Show();
  Next1->Show();
  decline->Hide();
  Accept->Hide();
}

void TDisplayScreen::Notebook1PageChanged() { EnterPage(); }

void TDisplayScreen::EnterPage() {
  const int page = Notebook1->PageIndex();
  ShowNavigation();
  ProcessMessages();
  switch (page) {
    case kLicencePage:
      decline->Show();
      Accept->Show();
      Next1->Hide();
      if (NoLicenseText) {
        GoToPage(kFolderPage);
        ShowNavigation();
      }
      break;
    case kShortcutsPage:
      BuildShortcutList();
      break;
    case kInstallPage:
      EnterInstallPage();
      break;
    case kFinishedPage:
      EnterFinishedPage();
      break;
    case kUninstallPage:
      EnterUninstallPage();
      break;
    case kFailedPage:
      EnterFailedPage();
      break;
    default:
      break;
  }
  if (Notebook1->PageIndex() == FirstPage) Back1->Hide();
  FocusPage();
}

// Where the keyboard starts on each page: on the control a person reads or
// ticks first, or on the button that goes on, which Enter then presses.
void TDisplayScreen::FocusPage() {
  switch (Notebook1->PageIndex()) {
    case kLicencePage: return LicenseMemo->Focus();  // paged with PgDn, as the page says
    case kShortcutsPage: return ListView1->Focus();  // rows ticked with the space bar
    case kInstallPage: return;                       // nothing to press while it installs
    case kFinishedPage: return Finished1->Focus();
    case kUninstallPage: return Remove->Focus();
    default: return Next1->Focus();
  }
}

void TDisplayScreen::BuildShortcutList() {
  ListView1->ClearItems();
  ListView1->SetCheckBoxes(false);
  Memo3->SetLines(SummaryHeader(Main_Dir->Text()));
  for (int i = 0; i < state_.DesktopEntries.Count(); ++i) {
    const bool addToDesktop = CheckBox2->Checked();
    const bool addToStartMenu = CheckBox1->Checked();
    const DesktopEntryFields fields = ParseDesktopEntry(state_.DesktopEntries[i], Main_Dir->Text(), windowsDir_);
    for (const std::string& line : SummaryLinesOf(fields, addToDesktop, addToStartMenu)) Memo3->AddLine(line);
    const int icon = setup::SystemIconIndex(state_.ExtractDir + platform::FileNamePart(fields.programPath));
    for (const ShortcutRow& row : ShortcutRowsOf(fields)) {
      ListView1->AddItem({row.caption, {row.where}, icon, row.checked});
    }
    ProcessMessages();
  }
  ListView1->SetCheckBoxes(true);
  ProcessMessages();
}

void TDisplayScreen::EnterInstallPage() {
  Panel1->Hide();
  Wizard->SetSize(kInstallWizardSize.Width, kInstallWizardSize.Height);
  for (ui::Picture* mark : {Image1, InstallMark2, InstallMark3}) mark->Hide();
  PlaceWizard();
  ProcessMessages();
  form_->Repaint();
  ProcessMessages();
  if (RunInstallation) {
    RunWithoutClosing(RunInstallation);
  } else {
    GoToPage(kFinishedPage);
  }
}

void TDisplayScreen::EnterFinishedPage() {
  RxLabel3->SetCaption(TextInfo1->Caption());
  if (state_.RestartNeeded) {
    // A file in use waits for the restart to be replaced.
    reboot->Show();
    reboot->SetChecked(true);
  }
  LaunchIt->SetCaption(setup::ExpandPathMacros(state_.LaunchApplication, state_.MainDirText, windowsDir_));
  ProcessMessages();
  Panel1->Hide();
  Wizard->SetSize(kFinishedWizardSize.Width, kFinishedWizardSize.Height);
  for (ui::Picture* mark : UninstallMarks) mark->Hide();
  CentreWizard();
  ProcessMessages();
  form_->Repaint();
}

void TDisplayScreen::EnterUninstallPage() {
  Panel1->Hide();
  Wizard->SetSize(kUninstallWizardSize.Width, kUninstallWizardSize.Height);
  CentreWizard();
  ProcessMessages();
  form_->Repaint();
}

void TDisplayScreen::EnterFailedPage() {
  Panel1->Hide();
  Wizard->SetSize(kFinishedWizardSize.Width, kFinishedWizardSize.Height);
  CentreWizard();
  ProcessMessages();
  form_->Repaint();
}

void TDisplayScreen::ShowFailure(const std::string& heading, const std::string& reason, const std::string& outcome) {
  Outcome = setup::kExitFailed;
  state_.Log.Failure(reason);
  FailedHeading->SetCaption(heading);
  FailedReason->SetCaption(reason);
  FailedOutcome->SetCaption(outcome);
  GoToPage(kFailedPage);
}

// The install run undoes itself (see wizard/run_screens.cpp), so an error
// of any other click leaves no half-made installation behind.
void TDisplayScreen::Guarded(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& error) {
    if (form_->Closed()) {
      Outcome = setup::kExitFailed;
      return state_.Log.Failure(error.what());
    }
    if (state_.UninstallMode)
      ShowFailure("Uninstall Failed:", error.what(), kUninstallStoppedText);
    else
      ShowFailure("Setup Failed:", error.what(),
                  Notebook1->PageIndex() == kFinishedPage ? kInstalledText : kNothingChangedText);
  }
}

void TDisplayScreen::CentreWizard() {
  const Point place = CenteredPlace({form_->Width(), form_->Height()}, {Wizard->Width(), Wizard->Height()});
  Wizard->SetPlace(place.Left, place.Top);
}

// The install page's panel stands centred across the window just above the
// bottom line; every other page's in the middle.
void TDisplayScreen::PlaceWizard() {
  if (Notebook1->PageIndex() != kInstallPage) return CentreWizard();
  Wizard->SetPlace(form_->Width() / 2 - Wizard->Width() / 2, TextInfo4->Top() - Wizard->Height() - kBottomLineGap);
}

}  // namespace wizard
