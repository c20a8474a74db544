// The payload extraction dialog TUNZIP: a small box with a fixed text and a
// progress bar that unpacks the segment set "disk" in SourceDir flat into a
// fresh ExtractDir, before the wizard opens. It asks for floppy disks, copies
// the setup program and its two configuration files along, and has the
// configuration loaded from SourceDir when segment 1 is about to be read and
// from ExtractDir when everything is unpacked.
//
// A one-file setup carries all of these in its own program file: they are
// read from there, without disk prompts, and the configuration is loaded
// from the copies in ExtractDir. Parts whose SHA-256 the setup records are
// checked before use; a damaged one stops the run with a message naming it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/Global.h"
#include "bundle/setup_parts.h"
#include "extract/segment_dialog_boxes.h"
#include "segment/Segment.h"
#include "ui/form.h"
#include "ui/progress_controls.h"
#include "ui/text_controls.h"

namespace extract {

constexpr const char* kExpandErrorMessage = "Error Expanding Files!!";
constexpr const char* kSetBaseName = "disk";

// Loads the configuration of a folder (ending in "\") into the setup state
// and onto the screen.
using ConfigLoader = std::function<void(const std::string& folder)>;

class TUNZIP {
 public:
  TUNZIP(ui::Application& application, setup::TSetupState& state, ConfigLoader loadSetupConfig);

  ui::Form& Form() { return *form_; }
  ui::Label* Label1;
  ui::ProgressBar* ProgressBar1;
  segment::TSegCompEZ SegCompEZ1;

  // Shows the dialog (not modal) fully drawn.
  void FormShow();
  // Unpacks the payload. On success ExtractFailed is false and the dialog
  // closed; on failure its message has been shown, the application asked to
  // terminate and ExtractFailed is true. Never throws.
  void RunExtraction();
  // True once RunExtraction has made ExtractDir: only then is it the
  // program's own to remove.
  bool ExtractDirCreated() const { return extractDirCreated_; }

 private:
  void SegCompEZ1SegBefore(segment::TSegMode segMode, const std::string& segName, uint16_t segNumber);
  void SegCompEZ1CheckFile(std::string& filePath, compress::TCProcessMode mode);
  // Reads the configuration and copies the setup files as segment 1 begins.
  void StartFirstSegment();
  // Copies setup.exe, install.cfg or finstall.cfg into ExtractDir.
  void PlaceSetupFile(const std::string& name);
  void CreateWorkFolders();
  // Logs logLine, shows box and asks the program to end.
  void Fail(const std::string& logLine, const std::string& box);
  void ClearSet();
  void ProcessMessages() { application_.ProcessMessages(); }

  ui::Application& application_;
  setup::TSetupState& state_;
  ConfigLoader loadSetupConfig_;
  std::unique_ptr<ui::Form> form_;
  SegmentDialogBoxes dialogs_;
  std::unique_ptr<bundle::SetupParts> parts_;
  bool extractDirCreated_ = false;
};

}  // namespace extract
