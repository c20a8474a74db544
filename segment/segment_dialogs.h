// The user dialogs that the segment reader needs while it mounts segments.
// The wizard's windows implement them; tests answer them from a script.
#pragma once

#include <string>

namespace segment {

class SegmentDialogs {
 public:
  virtual ~SegmentDialogs() = default;
  // A modal input box showing the plain arrow cursor while it is up (the
  // previous cursor comes back afterwards). text is the initial text and,
  // after OK, the typed text. Returns false when the user cancels.
  virtual bool InputDirectory(const std::string& caption, const std::string& prompt,
                              std::string& text) = 0;
  // A modal error box with OK and Cancel; true for OK.
  virtual bool AskRetry(const std::string& message) = 0;
  // Repaints the form that owns the component, after a dialog has closed.
  virtual void RepaintOwner() {}
  // Lets the window system process pending messages, after every segment read.
  virtual void ProcessMessages() {}
};

// Used when no window is at hand: every prompt is cancelled.
class CancellingSegmentDialogs : public SegmentDialogs {
 public:
  bool InputDirectory(const std::string&, const std::string&, std::string&) override { return false; }
  bool AskRetry(const std::string&) override { return false; }
};

}  // namespace segment
