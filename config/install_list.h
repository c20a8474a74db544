// The file list "finstall.cfg": one entry per line, lines ended by CR LF, CR
// or LF, a last line without an end included, empty lines kept.
#pragma once

#include <cstddef>
#include <string>

#include "platform/string_list.h"

namespace config {

// Splits bytes into lines as they arrive, so that a file of any size is read
// in fixed-size pieces. A CR at the end of one piece and an LF at the start
// of the next end one line.
class LineSplitter {
 public:
  explicit LineSplitter(platform::TStringList& lines) : lines_(lines) {}
  void Feed(const char* bytes, size_t count);
  // Adds the last line when it has no line end.
  void Finish();

 private:
  void EndLine();

  platform::TStringList& lines_;
  std::string current_;
  bool afterCarriageReturn_ = false;
};

// The lines of a finstall.cfg held in memory.
platform::TStringList SplitInstallLines(const std::string& bytes);

// Replaces lines by the lines of the file at path and returns true; when the
// file cannot be opened or read, returns false and leaves lines unchanged.
bool ReadInstallList(const std::string& path, platform::TStringList& lines);

}  // namespace config
