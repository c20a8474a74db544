// The backend of a run that may have nobody at the screen. Windows, text
// and pictures come from the wrapped backend: the real one for a run that
// shows its progress, a headless one for a run that shows nothing. Every
// dialog's text is handed to a reporter (the setup's log); when nobody is
// asked, no dialog is shown and each is answered the way that changes
// nothing: OK to a message, No to a Yes/No/All question, Cancel otherwise.
#pragma once

#include <functional>
#include <string>

#include "ui/backend.h"

namespace ui {

class UnattendedBackend : public Backend {
 public:
  using Reporter = std::function<void(const std::string& text)>;

  UnattendedBackend(Backend& windows, bool askNobody, Reporter report)
      : windows_(windows), askNobody_(askNobody), report_(std::move(report)) {}

  bool AsksNobody() const { return askNobody_; }

  std::unique_ptr<Peer> CreatePeer(Control& control) override { return windows_.CreatePeer(control); }
  Rect ScreenArea() override { return windows_.ScreenArea(); }
  Size MeasureText(const Font& font, const std::string& text, int wrapWidth) override {
    return windows_.MeasureText(font, text, wrapWidth);
  }
  Size PictureSize(const PictureSource& source) override { return windows_.PictureSize(source); }
  void SetApplicationTitle(const std::string& title) override { windows_.SetApplicationTitle(title); }
  void ProcessMessages() override { windows_.ProcessMessages(); }
  void RunMessageLoop(Application& application) override { windows_.RunMessageLoop(application); }

  void ShowMessage(const std::string& text) override;
  YesNoAllAnswer AskYesNoAll(const std::string& text) override;
  bool AskRetry(const std::string& text) override;
  bool InputText(const std::string& caption, const std::string& prompt, std::string& text) override;
  bool BrowseForFolder(const std::string& title, std::string& folder) override;

 private:
  Backend& windows_;
  const bool askNobody_;
  Reporter report_;
};

}  // namespace ui
