/*
 * Runs the dialog that unpacks the setup payload before the wizard opens. The constructor builds
 * the form and routes the segment reader's SegBefore and CheckFile events to this class; FormShow
 * puts the box on screen; RunExtraction drives the unpacking. The reader calls back for each
 * segment and each file, so the configuration load, the setup-file copies and the progress steps
 * all happen inside ExpandSet. The callbacks read parts_, which RunExtraction sets just before
 * ExpandSet. A failure shows a message, asks the application to terminate and sets ExtractFailed.
 */
#include "extract/Unzip1.h"

#include "app/setup.h"
#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/process.h"

namespace extract {

namespace {

constexpr const char* kStandbyText =
    "Tolvane is De-Compressing files needed to Setup the Wizard. Please Standby.";
// The number of times the user is asked for a missing disk before the
// reader's own search takes over.
constexpr int kDiskRequests = 2;
constexpr const char* kSetupFiles[] = {"setup.exe", "install.cfg", "finstall.cfg"};

std::unique_ptr<ui::Form> CreateDialogForm(ui::Backend& backend) {
  auto form = ui::Form::Create(backend);
  form->SetName("UNZIP");
  form->SetCaption("Tolvane - Setup");
  form->SetBorder(ui::FormBorder::Dialog);
  form->SetCentered(true);
  form->SetSize(341, 71);
  return form;
}

}  // namespace

TUNZIP::TUNZIP(ui::Application& application, setup::TSetupState& state, ConfigLoader loadSetupConfig)
    : SegCompEZ1(nullptr),
      application_(application),
      state_(state),
      loadSetupConfig_(std::move(loadSetupConfig)),
      form_(CreateDialogForm(application.GetBackend())),
      dialogs_(application, *form_) {
  Label1 = &form_->Add<ui::Label>();
  Label1->SetName("Label1");
  Label1->SetAutoSize(false);
  Label1->SetBounds({16, 8, 313, 33});
  Label1->SetWordWrap(true);
  Label1->SetTransparent(true);
  Label1->SetFont({"MS Sans Serif", -11, 0, ui::clBlack});
  Label1->SetCaption(kStandbyText);

  ProgressBar1 = &form_->Add<ui::ProgressBar>();
  ProgressBar1->SetName("ProgressBar1");
  ProgressBar1->SetBounds({16, 48, 313, 17});
  ProgressBar1->SetRange(0, 100);

  SegCompEZ1.SetDialogs(&dialogs_);
  SegCompEZ1.SetSegPopUp(false);
  // Folders are not made because CheckFile sends every file flat into ExtractDir, which
  // CreateWorkFolders has already made.
  SegCompEZ1.MakeDirectories = false;
  SegCompEZ1.ExceptionOnFileError = false;
  SegCompEZ1.Key = 0;
  SegCompEZ1.CheckSpaceBeforeExpand = false;
  SegCompEZ1.SegMultiArc = true;
  SegCompEZ1.OnSegBefore = [this](segment::TSegMode mode, const std::string& name, uint16_t number) {
    SegCompEZ1SegBefore(mode, name, number);
  };
  SegCompEZ1.OnCheckFile = [this](std::string& path, compress::TCProcessMode mode) { SegCompEZ1CheckFile(path, mode); };
}

void TUNZIP::FormShow() {
  form_->ShowForm();
  // Messages are pumped around two repaints so the box is fully drawn before the long extraction
  // starts.
  ProcessMessages();
  form_->Repaint();
  ProcessMessages();
  form_->Repaint();
  ProcessMessages();
}

void TUNZIP::RunExtraction() {
  ProcessMessages();
  state_.ExtractFailed = false;
  SegCompEZ1.SetSegBaseName(kSetBaseName);
  SegCompEZ1.SetSegDir(state_.SourceDir);
  SegCompEZ1.SetSegTmpDir(state_.SegTempDir);
  // Clearing the reader's lists first keeps entries left from an earlier run out of this one.
  ClearSet();
  try {
    CreateWorkFolders();
  } catch (const platform::Exception& error) {
    // The wizard must not open on an empty folder.
    application_.GetBackend().ShowMessage(error.Message());
    application_.Terminate();
    state_.ExtractFailed = true;
    return;
  }
  try {
    parts_ = bundle::SetupParts::Find(platform::RunningProgramPath(), state_.SourceDir);
    SegCompEZ1.SetSegmentStore(parts_.get());
    SegCompEZ1.ExpandSet();
    // CheckUnread runs only after the whole set is expanded. The configuration is then loaded
    // again from ExtractDir, replacing the one read at segment 1.
    parts_->CheckUnread();
    loadSetupConfig_(state_.ExtractDir);
    ClearSet();
    state_.ExtractFailed = false;
    form_->Close();
  } catch (const bundle::EDamagedSetup& damage) {
    Fail(damage.what(), damage.what());
  } catch (const std::exception& error) {
    // The box names no reason; the log does.
    Fail("Expanding the payload: " + std::string(error.what()), kExpandErrorMessage);
  } catch (...) {
    Fail("Expanding the payload: unknown error", kExpandErrorMessage);
  }
}

void TUNZIP::Fail(const std::string& logLine, const std::string& box) {
  state_.Log.Failure(logLine);
  application_.GetBackend().ShowMessage(box);
  ClearSet();
  application_.Terminate();
  state_.ExtractFailed = true;
}

void TUNZIP::CreateWorkFolders() {
  setup::CreatePrivateWorkFolder(state_.ExtractDir);
  // The flag is set as soon as the private folder exists, before SegTempDir is made, so a failure
  // on SegTempDir still leaves ExtractDir for the program to remove.
  extractDirCreated_ = true;
  if (!platform::CreateFolderChain(state_.SegTempDir)) {
    throw platform::EInOutError("Cannot create folder " + state_.SegTempDir);
  }
}

void TUNZIP::ClearSet() {
  SegCompEZ1.ArcList().Clear();
  SegCompEZ1.SegSource().Clear();
}

void TUNZIP::SegCompEZ1SegBefore(segment::TSegMode, const std::string&, uint16_t segNumber) {
  ProcessMessages();
  const std::string expected =
      state_.SourceDir + segment::SegmentFileName(SegCompEZ1.SegBaseName(), "", segNumber);
  // A one-file setup never prompts. Otherwise the user is asked at most twice while the segment's
  // file is missing from SourceDir, and the reader then goes on.
  const int requests = parts_->OneFile() ? 0 : kDiskRequests;
  for (int asked = 0; asked < requests && !platform::FileExists(expected); ++asked) {
    application_.GetBackend().ShowMessage("Please Insert Disk #" + std::to_string(segNumber) +
                                          " into Floppy Drive.");
  }
  // Only segment 1 triggers the configuration load and the setup-file copies, so both come before
  // the payload's files are expanded.
  if (segNumber == 1) StartFirstSegment();
  ProcessMessages();
}

// Checked configuration files are read from their copies, once checked;
// others from SourceDir, as they lie there.
void TUNZIP::StartFirstSegment() {
  const bool checked = parts_->Checked();
  // With checked parts the copies are placed first, so the configuration is loaded from the
  // checked copies in ExtractDir. Unchecked files are loaded from SourceDir and copied afterwards.
  if (checked)
    for (const char* name : kSetupFiles) PlaceSetupFile(name);
  loadSetupConfig_(checked ? state_.ExtractDir : state_.SourceDir);
  // The range is the install-file count plus two; with 10 install files it runs from 0 to 12. Each
  // setup-file step below and each extracted file advance it by one.
  ProgressBar1->SetRange(0, state_.InstallFiles.Count() + 2);
  ProgressBar1->SetPosition(0);
  ProcessMessages();
  for (const char* name : kSetupFiles) {
    if (!checked) PlaceSetupFile(name);
    ProgressBar1->StepBy(1);
    ProcessMessages();
  }
}

void TUNZIP::PlaceSetupFile(const std::string& name) {
  const std::string target = state_.ExtractDir + name;
  if (name == bundle::kProgramPartName) {
    parts_->PlaceProgram(target);
  } else {
    parts_->Place(name, target);
  }
  state_.Log.Action("Copied " + target);
}

void TUNZIP::SegCompEZ1CheckFile(std::string& filePath, compress::TCProcessMode) {
  // Only the file-name part is kept, so the payload lands flat in ExtractDir whatever folder the
  // archive recorded: "bin\app.dll" becomes ExtractDir + "app.dll".
  filePath = state_.ExtractDir + platform::FileNamePart(filePath);
  state_.Log.Action("Extracting " + filePath);
  ProgressBar1->StepBy(1);
  ProcessMessages();
}

}  // namespace extract
