// Top-level windows and the application around them. A form's bounds are
// those of its client area, placed on the screen; the frame and title bar
// lie outside them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/backend.h"
#include "ui/control.h"

namespace ui {

enum class FormBorder {
  None,    // no frame and no title bar
  Dialog,  // a single fixed frame with a title bar without any buttons
};

class Form : public Control {
 public:
  Form(Backend& backend, Control* parent);  // hidden until ShowForm
  static std::unique_ptr<Form> Create(Backend& backend) { return CreateTopLevel<Form>(backend); }

  ControlKind Kind() const override { return ControlKind::Form; }

  FormBorder Border() const { return border_; }
  void SetBorder(FormBorder border);
  // Maximized forms cover the monitor when shown; others keep their size.
  bool Maximized() const { return maximized_; }
  void SetMaximized(bool maximized);
  // Centred on the screen when shown.
  bool Centered() const { return centered_; }
  void SetCentered(bool centered);

  // Shows the form (not modal) and runs OnShow.
  void ShowForm();
  // Asks OnCloseQuery; when allowed, runs OnClose and hides the form for good.
  void Close();
  bool Closed() const { return closed_; }
  // The window system gave the form other bounds (a maximized form on a
  // monitor whose size changed), or the screen's scale changed (rescaled:
  // text measures anew): the form takes bounds and runs OnResize, so that
  // its owner lays it out again.
  void Rearrange(const Rect& bounds, bool rescaled);

  std::function<void()> OnShow;
  std::function<void()> OnResize;
  std::function<void(bool& canClose)> OnCloseQuery;
  std::function<void()> OnClose;

 protected:
  void Resized() override;

 private:
  FormBorder border_ = FormBorder::None;
  bool maximized_ = false;
  bool centered_ = false;
  bool closed_ = false;
};

class Application {
 public:
  explicit Application(Backend& backend) : backend_(backend) {}

  Backend& GetBackend() const { return backend_; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);
  Form* MainForm() const { return mainForm_; }
  void SetMainForm(Form* form) { mainForm_ = form; }

  // Runs the message loop until Terminate or until the main form closes.
  void Run();
  void ProcessMessages() { backend_.ProcessMessages(); }
  // Ends the message loop once control is back in it.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Terminated, or the main form has closed.
  bool Finished() const;

 private:
  Backend& backend_;
  std::string title_;
  Form* mainForm_ = nullptr;
  bool terminated_ = false;
};

}  // namespace ui
