/*
 * Forms keep appearance flags that ShowForm applies against the backend's screen area, and a
 * closed flag that Close sets once OnCloseQuery allows it. Application reads that flag, together
 * with its own terminate flag, to decide when the backend's message loop ends.
 */
#include "ui/form.h"

namespace ui {

Form::Form(Backend& backend, Control* parent) : Control(backend, parent) { SetVisible(false); }

void Form::SetBorder(FormBorder border) {
  border_ = border;
  Changed(Property::Appearance);
}

void Form::SetMaximized(bool maximized) {
  maximized_ = maximized;
  Changed(Property::Appearance);
}

void Form::SetCentered(bool centered) {
  centered_ = centered;
  Changed(Property::Appearance);
}

void Form::ShowForm() {
  const Rect screen = GetBackend().ScreenArea();
  // Maximized takes precedence over centred when both are set.
  if (maximized_) {
    SetBounds(screen);
  } else if (centered_) {
    // Example: on an 800x600 screen a 300x200 form goes to (250, 200).
    SetPlace(screen.Left + screen.Width / 2 - Width() / 2, screen.Top + screen.Height / 2 - Height() / 2);
  }
  Show();
  Fire(OnShow);
}

void Form::Close() {
  if (closed_) return;
  bool canClose = true;
  // With no OnCloseQuery handler canClose stays true, so the form closes.
  if (OnCloseQuery) OnCloseQuery(canClose);
  if (!canClose) return;
  Fire(OnClose);
  closed_ = true;
  Hide();
}

void Form::Resized() {
  Fire(OnResize);
}

void Form::Rearrange(const Rect& bounds, bool rescaled) {
  if (rescaled) Remeasure();
  // Taken before SetBounds overwrites the size; only when the size stays the same does this method
  // run OnResize itself.
  const bool resized = bounds.Width != Width() || bounds.Height != Height();
  SetBounds(bounds);
  if (!resized) Fire(OnResize);  // the same size, but text of another extent
}

void Application::SetTitle(const std::string& title) {
  title_ = title;
  backend_.SetApplicationTitle(title);
}

void Application::Run() { backend_.RunMessageLoop(*this); }

// With no main form set, only Terminate ends the loop.
bool Application::Finished() const { return terminated_ || (mainForm_ && mainForm_->Closed()); }

}  // namespace ui
