// A one-line percentage of bytes done, shown on stderr only when stderr is a
// terminal; silent in pipes, files and tests.
#pragma once

#include <cstdint>
#include <string>

#include "compress/codec_frame.h"

namespace pack {

class ProgressMeter {
 public:
  explicit ProgressMeter(int64_t totalBytes);
  ~ProgressMeter();  // ends the line
  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;

  // The next item of the work: its label and its share of the bytes.
  void StartItem(const std::string& label, int64_t bytes);
  // An OnShowProgress handler that reports the current item's percentage.
  compress::TShowProgressEvent Handler();

 private:
  void Show(int32_t itemPercent);

  bool enabled_;
  int64_t total_;
  int64_t done_ = 0;
  int64_t itemBytes_ = 0;
  std::string label_;
  int shownPercent_ = -1;
  size_t shownWidth_ = 0;
};

}  // namespace pack
