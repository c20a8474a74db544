/*
 * Keeps a progress bar's position inside its range and reports only real changes. A timer is a
 * hidden control whose Tick fires OnTimer only while it runs.
 */
#include "ui/progress_controls.h"

#include <algorithm>

namespace ui {

void ProgressBar::SetRange(int min, int max) {
  min_ = min;
  // A max below min collapses the range: SetRange(10, 5) gives 10 to 10, and the position is
  // clamped to 10.
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
  Changed(Property::Progress);
}

void ProgressBar::SetPosition(int position) {
  position = std::clamp(position, min_, max_);
  if (position == position_) return;
  position_ = position;
  Changed(Property::Progress);
}

Timer::Timer(Backend& backend, Control* parent) : Control(backend, parent) { SetVisible(false); }

void Timer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  Changed(Property::Timer);
}

void Timer::SetRunning(bool running) {
  running_ = running;
  Changed(Property::Timer);
}

void Timer::Tick() {
  if (running_) Fire(OnTimer);
}

}  // namespace ui
