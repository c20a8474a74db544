// The setup's own log (/LOG="file"): a plain text file with one line for
// every action and every failure of a run, each with the time of day.
// Without a file it writes nothing.
#pragma once

#include <string>

#include "platform/files.h"

namespace setup {

class ActionLog {
 public:
  // Creates or empties the file at path and keeps it open for writing; false
  // when that is refused (the log then writes nothing).
  bool Open(const std::string& path);
  bool IsOpen() const { return file_.IsOpen(); }
  // Lets another program write the file.
  void Close() { file_.Close(); }

  // A line as it is given, without the time: the first and last lines.
  void WriteLine(const std::string& line);
  // Something done, such as "Copied C:\A\b.txt".
  void Action(const std::string& text);
  // Something that went wrong, with its reason.
  void Failure(const std::string& text);

 private:
  platform::File file_;
};

}  // namespace setup
