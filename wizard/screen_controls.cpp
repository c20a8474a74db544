// The controls of the setup window as designed: the screen behind, the
// wizard panel with its button bar and notebook, and the eight pages.
#include "app/Routines.h"
#include "app/setup.h"
#include "ui/builtin_pictures.h"
#include "wizard/Ins2.h"
#include "wizard/run_screens.h"
#include "wizard/screen_layout.h"

namespace wizard {

namespace {

// The two page fonts differ only in the bold style bit; every page label uses one or the other
// unless given its own.
const ui::Font kPageFont = {"MS Sans Serif", -11, 0, ui::clBlack};
const ui::Font kBoldPageFont = {"MS Sans Serif", -11, ui::kFontBold, ui::clBlack};
// One font per heading line, indexed alongside TextInfo1 to TextInfo4; BuildScreen reads
// config::kHeadingLineCount entries, so the array must hold at least that many.
const ui::Font kHeadingFonts[] = {
    {"Times New Roman", -32, 0, ui::clWhite},
    {"Times New Roman", -16, 0, ui::clWhite},
    {"Times New Roman", -16, 0, ui::clWhite},
    {"Times New Roman", -13, 0, ui::clWhite},
};
// All buttons in the bottom bar share this top and height so they line up in one row.
constexpr int kButtonTop = 8;
constexpr int kButtonHeight = 25;

// Adds a T to parent, then names and places it; the screen's member pointers are taken from the
// references this returns.
template <class T>
T& Place(ui::Control& parent, const char* name, ui::Rect bounds) {
  T& control = parent.Add<T>();
  control.SetName(name);
  control.SetBounds(bounds);
  return control;
}

ui::Label& PlaceLabel(ui::Control& parent, const char* name, int left, int top, const std::string& caption,
                      const ui::Font& font = kPageFont) {
  // Width and height are given as 0, and unlike PlaceWrappedLabel this leaves auto-size and
  // wrapping as the label has them.
  ui::Label& label = Place<ui::Label>(parent, name, {left, top, 0, 0});
  label.SetFont(font);
  label.SetCaption(caption);
  return label;
}

// A fixed-size label whose text wraps within its width.
ui::Label& PlaceWrappedLabel(ui::Control& parent, const char* name, ui::Rect bounds, const std::string& caption,
                             const ui::Font& font = kPageFont) {
  ui::Label& label = Place<ui::Label>(parent, name, bounds);
  // Auto-size is off before the caption is set, so the given bounds hold and the text wraps inside
  // them.
  label.SetAutoSize(false);
  label.SetWordWrap(true);
  label.SetFont(font);
  label.SetCaption(caption);
  return label;
}

ui::Button& PlaceButton(ui::Control& parent, const char* name, ui::Rect bounds, const std::string& caption) {
  ui::Button& button = Place<ui::Button>(parent, name, bounds);
  button.SetCaption(caption);
  return button;
}

// The framed picture at the left edge of a page.
void PlaceSidePicture(ui::NotebookPage& page, const ui::BuiltinPicture& picture) {
  // A frame 89 wide and 215 tall at (4, 3); the picture fills it and stretches to fit. The
  // welcome, folder, shortcuts, ready, finished and failed pages get one.
  ui::Panel& frame = Place<ui::Panel>(page, "SidePanel", {4, 3, 89, 215});
  frame.SetFrame(ui::Bevel::Raised, ui::Bevel::Lowered, 0);
  ui::Picture& image = frame.Add<ui::Picture>();
  image.SetStretch(true);
  image.SetAlign(ui::Align::Client);
  image.Load(ui::PictureSource::Builtin(picture.name));
}

// A hidden check mark at the left edge of a step.
ui::Picture& PlaceStepMark(ui::NotebookPage& page, const char* name, int top) {
  // Each mark sits at the page's left edge at the given top and takes its picture's size; it
  // starts hidden so ShowStepMark can reveal the steps one at a time.
  ui::Picture& mark = Place<ui::Picture>(page, name, {0, top, 0, 0});
  mark.SetAutoSize(true);
  mark.SetTransparent(true);
  mark.Load(ui::PictureSource::Builtin(ui::kCheckMarkPicture.name));
  mark.Hide();
  return mark;
}

}  // namespace

TDisplayScreen::TDisplayScreen(ui::Application& application, setup::TSetupState& state,
                               std::vector<std::string> args)
    : application_(application),
      state_(state),
      args_(std::move(args)),
      windowsDir_(setup::GetWindowsDir()),
      form_(ui::Form::Create(application.GetBackend())) {
  // The order matters: the pages need Notebook1 from BuildWizard, the step marks fetch pages built
  // by BuildPages, and WireEvents needs every control to exist.
  BuildScreen();
  BuildWizard();
  BuildPages();
  CreateStepMarks();
  WireEvents();
  UninstallDir = platform::CurrentFolder();
  // State is set up last, once every control exists and its events are wired.
  setup::InitSetupState(state_, args_);
}

void TDisplayScreen::BuildScreen() {
  form_->SetName("DisplayScreen");
  form_->SetBorder(ui::FormBorder::None);
  form_->SetMaximized(true);
  form_->SetColor(ui::clNavy);

  // SetupScreen fills the whole form behind the wizard panel.
  SetupScreen = &Place<ui::GradientPanel>(*form_, "SetupScreen", {});
  SetupScreen->SetAlign(ui::Align::Client);
  SetupScreen->SetBitmap(ui::PictureSource::Builtin(ui::kBackgroundPicture.name));

  // The loop writes through pointers to the screen's members; lines, names and tops each hold four
  // entries, so config::kHeadingLineCount may be at most four.
  ui::ShadowLabel** lines[] = {&TextInfo1, &TextInfo2, &TextInfo3, &TextInfo4};
  const char* names[] = {"TextInfo1", "TextInfo2", "TextInfo3", "TextInfo4"};
  const int tops[] = {8, 40, 56, 0};
  for (size_t i = 0; i < config::kHeadingLineCount; ++i) {
    *lines[i] = &Place<ui::ShadowLabel>(*SetupScreen, names[i], {8, tops[i], 0, 0});
    (*lines[i])->SetFont(kHeadingFonts[i]);
  }
  TextInfo4->SetAlignment(ui::TextAlignment::Center);
  TextInfo4->SetAlign(ui::Align::Bottom);

  // LogoImage2 shows a bitmap logo directly on the screen; LogoImage inside ImageHolder1 shows any
  // other logo (see LoadLogo1Click).
  LogoImage2 = &Place<ui::Picture>(*SetupScreen, "LogoImage2", {360, 16, 0, 0});
  LogoImage2->SetAutoSize(true);

  // ImageHolder1 sits on the form itself, not inside SetupScreen.
  ImageHolder1 = &Place<ui::Panel>(*form_, "ImageHolder1", {408, 8, 161, 73});
  ImageHolder1->SetFrame(ui::Bevel::Raised, ui::Bevel::Lowered, 2);
  LogoImage = &Place<ui::GifView>(*ImageHolder1, "LogoImage", {});
  LogoImage->SetAlign(ui::Align::Client);

  Timer1 = &Place<ui::Timer>(*form_, "Timer1", {});
  Timer1->SetInterval(1000);
}

void TDisplayScreen::BuildWizard() {
  // The wizard panel is 441 by 273 at (96, 112).
  Wizard = &Place<ui::Panel>(*form_, "Wizard", {96, 112, 441, 273});
  Wizard->SetFrame(ui::Bevel::Raised, ui::Bevel::Lowered, 3);
  Wizard->SetEnabled(false);  // until FormShow has shown the first page

  // The button bar is added and docked to the bottom before Notebook1, so the notebook's client
  // alignment fills what the bar leaves.
  Panel1 = &Place<ui::Panel>(*Wizard, "Panel1", {0, 0, 0, 41});
  Panel1->SetFrame(ui::Bevel::None, ui::Bevel::None, 0);
  Panel1->SetTopLine(true);
  Panel1->SetAlign(ui::Align::Bottom);
  Cancel1 = &PlaceButton(*Panel1, "Cancel1", {8, kButtonTop, 75, kButtonHeight}, "&Cancel");
  decline = &PlaceButton(*Panel1, "decline", {120, kButtonTop, 75, kButtonHeight}, "&Decline");
  Accept = &PlaceButton(*Panel1, "Accept", {208, kButtonTop, 75, kButtonHeight}, "&Accept");
  Back1 = &PlaceButton(*Panel1, "Back1", {296, kButtonTop, 60, kButtonHeight}, "<< &Back");
  Next1 = &PlaceButton(*Panel1, "Next1", {360, kButtonTop, 60, kButtonHeight}, "&Next >>");
  // Next1 is the bar's default button.
  Next1->SetDefault(true);

  Notebook1 = &Place<ui::Notebook>(*Wizard, "Notebook1", {});
  Notebook1->SetAlign(ui::Align::Client);
}

// Page order fixes the page indices: page1 0, Page2 1, Page3 2, Page4 3, ReadyToInstall 4, install
// 5, Finished 6, Uninstaller 7, Failed 8. kInstallPage, kFinishedPage and kUninstallPage must
// match this order.
void TDisplayScreen::BuildPages() {
  BuildWelcomePage(Notebook1->AddPage("page1"));
  BuildLicencePage(Notebook1->AddPage("Page2"));
  BuildFolderPage(Notebook1->AddPage("Page3"));
  BuildShortcutsPage(Notebook1->AddPage("Page4"));
  BuildReadyPage(Notebook1->AddPage("ReadyToInstall"));
  BuildInstallPage(Notebook1->AddPage("install"));
  BuildFinishedPage(Notebook1->AddPage("Finished"));
  BuildUninstallPage(Notebook1->AddPage("Uninstaller"));
  BuildFailedPage(Notebook1->AddPage("Failed"));
}

void TDisplayScreen::BuildWelcomePage(ui::NotebookPage& page) {
  PlaceSidePicture(page, ui::kWelcomeSidePicture);
  Label14 = &PlaceWrappedLabel(
      page, "Label14", {96, 8, 329, 81},
      "It is strongly recommended that you exit all windows programs before running this Setup program. Click "
      "Cancel to quit Setup and then close any programs you have running ( Re-Boot if Necessary ). Click Next "
      "continue with Setup Program.");
  // Label15 and Label16 start with no text.
  Label15 = &PlaceWrappedLabel(page, "Label15", {96, 112, 329, 33}, "");
  Label16 = &PlaceWrappedLabel(page, "Label16", {96, 160, 329, 49}, "");
}

void TDisplayScreen::BuildLicencePage(ui::NotebookPage& page) {
  // One line as designed, two where the screen's font is wider (see
  // PlaceLicenceText).
  Label3 = &PlaceWrappedLabel(page, "Label3", {8, 8, 415, 0},
                              "Click on Accept to continue with install process. pgdn/pgup to view License information.");
  // Auto-size goes back on after wrapping is set, so the label grows to as many lines as its text
  // takes within width 415; the memo's place is then worked out from its bottom.
  Label3->SetAutoSize(true);
  // The memo keeps its designed top of 24 unless the line's bottom plus 3 lies lower.
  LicenseMemo = &Place<ui::Memo>(page, "LicenseMemo", LicenceTextPlace(Label3->Top() + Label3->Height()));
  LicenseMemo->SetLayout(false, false);
  LicenseMemo->SetAccessibleName("License information");
  // A 40-high strip docked to the page's bottom holds Label4.
  ui::Panel& strip = Place<ui::Panel>(page, "LicenseStrip", {0, 0, 0, 40});
  strip.SetFrame(ui::Bevel::None, ui::Bevel::None, 0);
  strip.SetAlign(ui::Align::Bottom);
  Label4 = &PlaceWrappedLabel(strip, "Label4", {8, 4, 415, 32},
                              "You must select Accept or Decline to Continue with installation. if you accept "
                              "License then click Accept!");
  Label4->SetAlignment(ui::TextAlignment::Center);
}

void TDisplayScreen::BuildFolderPage(ui::NotebookPage& page) {
  PlaceSidePicture(page, ui::kFolderSidePicture);
  Label6 = &PlaceWrappedLabel(
      page, "Label6", {104, 32, 313, 41},
      "To change directory click on button on right hand side of  Destination  Directory.", kBoldPageFont);
  Label6->SetAlignment(ui::TextAlignment::Center);
  ui::GroupBox& group = Place<ui::GroupBox>(page, "DestinationGroup", {96, 168, 329, 41});
  group.SetCaption(" Destination  Directory ");
  // The edit sits inside the group box; its OnChange copies its text into the state (see
  // WireEvents).
  Main_Dir = &Place<ui::FolderEdit>(group, "Main_Dir", {8, 14, 313, 21});
  Main_Dir->SetButtonHint("Browse for Directory");
  Main_Dir->SetAccessibleName("Destination Directory");
}

void TDisplayScreen::BuildShortcutsPage(ui::NotebookPage& page) {
  PlaceSidePicture(page, ui::kShortcutsSidePicture);
  CreateFolder = &PlaceLabel(page, "CreateFolder", 100, 4, "");
  CheckBox1 = &Place<ui::CheckBox>(page, "CheckBox1", {108, 30, 150, 17});
  CheckBox1->SetCaption("Add Folder to Start Menu");
  CheckBox2 = &Place<ui::CheckBox>(page, "CheckBox2", {284, 30, 140, 17});
  CheckBox2->SetCaption("Add Folder to Desktop");
  ListView1 = &Place<ui::ListView>(page, "ListView1", {96, 56, 329, 161});
  // The two columns, 205 + 110 = 315 wide, fit in the list's 329. Each row's Checked is what
  // ShortcutRowChecked reads.
  ListView1->SetColumns({{"Program to Add", 205}, {"Where to Add", 110}});
  ListView1->SetBehaviour(true, true);
  ListView1->SetHint("if No Mouse the Use the SPACE Bar to Select/Unselect items.");
  ListView1->SetAccessibleName("Program to Add");
  ListView1->SetSystemSmallImages(true);
}

void TDisplayScreen::BuildReadyPage(ui::NotebookPage& page) {
  PlaceSidePicture(page, ui::kReadySidePicture);
  RxLabel5 = &PlaceLabel(page, "RxLabel5", 96, 8, "Ready to Install Application:", kBoldPageFont);
  Memo3 = &Place<ui::Memo>(page, "Memo3", {96, 40, 329, 177});
  Memo3->SetAccessibleName("Ready to Install Application");
}

void TDisplayScreen::BuildInstallPage(ui::NotebookPage& page) {
  source = &PlaceLabel(page, "source", 40, 2, "Installing Files", kBoldPageFont);
  // Dest1, Label1 and Label2 are the file, folders and phase lines that the install adapter
  // rewrites.
  Dest1 = &PlaceLabel(page, "Dest1", 64, 18, "FileName:");
  Label1 = &PlaceLabel(page, "Label1", 40, 42, "Create Icons and Folders", kBoldPageFont);
  Label2 = &PlaceLabel(page, "Label2", 40, 72, "Process Registry Entires", kBoldPageFont);
  ProgressBar1 = &Place<ui::ProgressBar>(page, "ProgressBar1", {32, 100, 249, 13});
  // Image1 marks the first step at top 0; CreateStepMarks adds the marks at 32 and 64, beside
  // Label1 and Label2.
  Image1 = &PlaceStepMark(page, "Image1", 0);
}

void TDisplayScreen::BuildFinishedPage(ui::NotebookPage& page) {
  PlaceSidePicture(page, ui::kFinishedSidePicture);
  RxLabel2 = &PlaceLabel(page, "RxLabel2", 96, 8, "Installation Completed:", kBoldPageFont);
  RxLabel3 = &PlaceLabel(page, "RxLabel3", 120, 32, "", kBoldPageFont);
  // ShowFinishedChoices decides which of these buttons are visible and which one is checked.
  reboot = &Place<ui::RadioButton>(page, "reboot", {113, 70, 160, 17});
  reboot->SetCaption("ReStart Windows");
  LaunchItOption = &Place<ui::RadioButton>(page, "LaunchItOption", {113, 104, 160, 17});
  LaunchItOption->SetCaption("Launch Program");
  ReturnToWIndows = &Place<ui::RadioButton>(page, "ReturnToWIndows", {113, 156, 160, 17});
  ReturnToWIndows->SetCaption("Return to Windows ");
  LaunchIt = &PlaceLabel(page, "LaunchIt", 144, 128, "");
  Finished1 = &PlaceButton(page, "Finished1", {200, 184, 107, 25}, "&Finished");
}

void TDisplayScreen::BuildUninstallPage(ui::NotebookPage& page) {
  Start1 = &PlaceLabel(page, "Start1", 40, 8, "Remove Installed Files.", kBoldPageFont);
  Start2 = &PlaceLabel(page, "Start2", 40, 40, "Remove Extra Directories Created.", kBoldPageFont);
  Start3 = &PlaceLabel(page, "Start3", 40, 72, "Remove Folders.", kBoldPageFont);
  Start4 = &PlaceLabel(page, "Start4", 40, 104, "Remove Register Information.", kBoldPageFont);
  Label5 = &PlaceLabel(page, "Label5", 8, 129, "Status:", kBoldPageFont);
  ProgressBar2 = &Place<ui::ProgressBar>(page, "ProgressBar2", {8, 142, 321, 16});
  // The button sits at (240, 96), at the right of the step lines.
  Remove = &PlaceButton(page, "Remove", {240, 96, 89, 41}, "&Uninstall");
  Remove->SetPicture(ui::PictureSource::Builtin(ui::kUninstallButtonPicture.name));
  // One line as wide as the progress bar; a longer path is cut at its end.
  UninstallStatus = &Place<ui::Label>(page, "UninstallStatus", {8, 161, 321, 13});
  // With auto-size off, the label keeps its width of 321.
  UninstallStatus->SetAutoSize(false);
  UninstallStatus->SetFont(kPageFont);
}

void TDisplayScreen::BuildFailedPage(ui::NotebookPage& page) {
  PlaceSidePicture(page, ui::kFailedSidePicture);
  FailedHeading = &PlaceLabel(page, "FailedHeading", 96, 8, "Installation Failed:", kBoldPageFont);
  FailedReason = &PlaceWrappedLabel(page, "FailedReason", {104, 32, 321, 80}, "");
  FailedOutcome = &PlaceWrappedLabel(page, "FailedOutcome", {104, 120, 321, 48}, "", kBoldPageFont);
  // FailedClose closes the form directly, without going through Guarded.
  FailedClose = &PlaceButton(page, "FailedClose", {200, 184, 107, 25}, "&Close");
}

void TDisplayScreen::CreateStepMarks() {
  // Pages are fetched by index, so this must run after BuildPages.
  ui::NotebookPage& install = Notebook1->Page(kInstallPage);
  InstallMark2 = &PlaceStepMark(install, "InstallMark2", 32);
  InstallMark3 = &PlaceStepMark(install, "InstallMark3", 64);
  ui::NotebookPage& uninstall = Notebook1->Page(kUninstallPage);
  const char* names[] = {"UninstallMark1", "UninstallMark2", "UninstallMark3", "UninstallMark4"};
  for (size_t i = 0; i < UninstallMarks.size(); ++i) {
    // The uninstall marks sit at tops 0, 32, 64 and 96, beside Start1 to Start4 at 8, 40, 72 and
    // 104.
    UninstallMarks[i] = &PlaceStepMark(uninstall, names[i], static_cast<int>(32 * i));
  }
}

void TDisplayScreen::WireEvents() {
  form_->OnShow = [this] { FormShow(); };
  form_->OnResize = [this] { FormResize(); };
  form_->OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  Timer1->OnTimer = [this] { Timer1Timer(); };
  Notebook1->OnPageChanged = [this] { Notebook1PageChanged(); };
  // Each wizard button's handler runs inside Guarded; the form, timer and notebook events and
  // FailedClose call their handlers directly.
  Next1->OnClick = [this] { Guarded([this] { Next1Click(); }); };
  Back1->OnClick = [this] { Guarded([this] { Back1Click(); }); };
  Accept->OnClick = [this] { Guarded([this] { acceptClick(); }); };
  decline->OnClick = [this] { Guarded([this] { declineClick(); }); };
  Cancel1->OnClick = [this] { Guarded([this] { Cancel1Click(); }); };
  Finished1->OnClick = [this] { Guarded([this] { Finished1Click(); }); };
  Remove->OnClick = [this] { Guarded([this] { removeClick(); }); };
  FailedClose->OnClick = [this] { form_->Close(); };
  // The state's MainDirText follows the edit on every change, not only when the page is left.
  Main_Dir->OnChange = [this] { state_.MainDirText = Main_Dir->Text(); };
  // The runs are wired last, once all the events above are in place.
  WireRuns(*this);
}

}  // namespace wizard
