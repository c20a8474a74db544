// The win32 backend: every control a real window (common controls 6),
// pictures through WIC, the standard dialogs of Windows and our own Yes/No/
// All and input boxes. Lengths are 96-DPI units, scaled to the screen here.
//
//   ui::win32::Win32Backend backend;
//   return wizard::RunSetupProgram(backend, ...);
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "ui/backend.h"

namespace ui::win32 {

class Win32Backend : public Backend {
 public:
  Win32Backend();  // initialises COM and the common controls
  ~Win32Backend() override;

  std::unique_ptr<Peer> CreatePeer(Control& control) override;
  Rect ScreenArea() override;
  Size MeasureText(const Font& font, const std::string& text, int wrapWidth) override;
  Size PictureSize(const PictureSource& source) override;
  void SetApplicationTitle(const std::string& title) override { title_ = title; }
  void ProcessMessages() override;
  void RunMessageLoop(Application& application) override;
  void ShowMessage(const std::string& text) override;
  YesNoAllAnswer AskYesNoAll(const std::string& text) override;
  bool AskRetry(const std::string& text) override;
  bool InputText(const std::string& caption, const std::string& prompt, std::string& text) override;
  bool BrowseForFolder(const std::string& title, std::string& folder) override;

  const std::string& ApplicationTitle() const { return title_; }
  // An exception a window procedure caught; the message loop that
  // dispatched the message throws it again, as if the handler had been
  // called directly.
  void KeepException(std::exception_ptr error);

 private:
  void ThrowKeptException();

  std::string title_;
  std::exception_ptr kept_;
  bool comReady_ = false;
};

}  // namespace ui::win32
