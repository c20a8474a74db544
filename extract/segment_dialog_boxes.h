// The segment reader's dialogs shown as the program's own dialog boxes.
#pragma once

#include <string>

#include "segment/segment_dialogs.h"
#include "ui/form.h"

namespace extract {

class SegmentDialogBoxes : public segment::SegmentDialogs {
 public:
  // owner is the form repainted after each box.
  SegmentDialogBoxes(ui::Application& application, ui::Form& owner) : application_(application), owner_(owner) {}

  bool InputDirectory(const std::string& caption, const std::string& prompt, std::string& text) override {
    return application_.GetBackend().InputText(caption, prompt, text);
  }
  bool AskRetry(const std::string& message) override { return application_.GetBackend().AskRetry(message); }
  void RepaintOwner() override { owner_.Repaint(); }
  void ProcessMessages() override { application_.ProcessMessages(); }

 private:
  ui::Application& application_;
  ui::Form& owner_;
};

}  // namespace extract
