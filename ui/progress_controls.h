// The progress bar and the timer.
#pragma once

#include <functional>

#include "ui/control.h"

namespace ui {

class ProgressBar : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::ProgressBar; }

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  // Position is kept within min and max.
  void SetRange(int min, int max);
  void SetPosition(int position);
  void StepBy(int delta) { SetPosition(position_ + delta); }

 private:
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};

// Runs OnTimer every Interval milliseconds while enabled. Not drawn.
class Timer : public Control {
 public:
  Timer(Backend& backend, Control* parent);
  ControlKind Kind() const override { return ControlKind::Timer; }

  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Running() const { return running_; }
  void SetRunning(bool running);
  // The interval has passed: runs OnTimer when running.
  void Tick();
  std::function<void()> OnTimer;

 private:
  int interval_ = 1000;
  bool running_ = false;
};

}  // namespace ui
