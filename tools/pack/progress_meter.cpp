/*
 * Draws one overwritten line on standard error with the overall percent and the current item, and
 * only when standard error is a terminal. StartItem adds the previous item's full size to done_,
 * so a finished item counts as complete whatever percent it last reported. It must therefore be
 * called before each item's bytes flow. Handler gives the compressor a callback that passes the
 * item's percent to Show, or null when the meter is off.
 */
#include "tools/pack/progress_meter.h"

#include <iostream>

#include "platform/console.h"

namespace pack {

ProgressMeter::ProgressMeter(int64_t totalBytes)
    : enabled_(platform::IsTerminal(platform::StandardStream::Error)), total_(totalBytes) {}

ProgressMeter::~ProgressMeter() {
  // Ends the overwritten line so that later output starts on a fresh line.
  if (enabled_ && shownWidth_ > 0) std::cerr << "\n";
}

void ProgressMeter::StartItem(const std::string& label, int64_t bytes) {
  done_ += itemBytes_;
  itemBytes_ = bytes;
  label_ = label;
  // Resetting to -1 forces the new item's label to be drawn even when the overall percent has not
  // changed.
  shownPercent_ = -1;
  Show(0);
}

compress::TShowProgressEvent ProgressMeter::Handler() {
  if (!enabled_) return nullptr;
  return [this](int32_t& percent) { Show(percent); };
}

void ProgressMeter::Show(int32_t itemPercent) {
  if (!enabled_) return;
  // Example: done_ 1000 and a 400-byte item at 50% give 1200 bytes; with total_ 2000 the line
  // shows 60%.
  const int64_t bytes = done_ + itemBytes_ * itemPercent / 100;
  // A zero total shows 100% instead of dividing by zero.
  const int percent = total_ > 0 ? static_cast<int>(bytes * 100 / total_) : 100;
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  std::string line = std::to_string(percent) + "% " + label_;
  const size_t width = line.size();
  // Blanks pad the line to the previous width, so after the carriage return a shorter line covers
  // what remains of a longer one.
  if (width < shownWidth_) line.append(shownWidth_ - width, ' ');
  shownWidth_ = width;
  std::cerr << "\r" << line << std::flush;
}

}  // namespace pack
