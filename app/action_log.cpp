/*
 * Writes time-stamped lines to the log file; while no file is open every write does nothing.
 */
#include "app/action_log.h"

#include <cstdio>

#include "platform/clock.h"

namespace setup {

namespace {

std::string TimeOfDay() {
  const platform::LocalTime time = platform::CurrentLocalTime();
  char text[16];
  // % 100 keeps each field at two digits, so "hh:mm:ss " (nine characters) always fits the 16-byte
  // buffer.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d ", time.hour % 100, time.minute % 100, time.second % 100);
  return text;
}

}  // namespace

bool ActionLog::Open(const std::string& path) {
  file_ = platform::File::Open(path, platform::OpenMode::Create);
  return file_.IsOpen();
}

void ActionLog::WriteLine(const std::string& line) {
  if (!file_.IsOpen()) return;
  std::string text = line;
  // A line of the log stays one line, whatever the text held.
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  // Lines end in CR LF on every backend.
  text += "\r\n";
  file_.Write(text.data(), text.size());
}

void ActionLog::Action(const std::string& text) { WriteLine(TimeOfDay() + text); }

// Failure lines differ from Action lines only by the "Failed: " after the time.
void ActionLog::Failure(const std::string& text) { WriteLine(TimeOfDay() + "Failed: " + text); }

}  // namespace setup
