/*
 * Reads finstall.cfg into lines. The bytes go to a LineSplitter, either all at once or in 64 KiB
 * pieces from the file; Finish then adds an unterminated last line, and the lines are converted to
 * UTF-8. The splitter's afterCarriageReturn_ flag carries a pending CR across Feed calls, so a CR
 * LF pair split between two pieces still ends only one line.
 */
#include "config/install_list.h"

#include <vector>

#include "platform/code_page.h"
#include "platform/files.h"

namespace config {

namespace {

constexpr size_t kReadPieceSize = 64 * 1024;

// The list is stored in the ANSI code page, or in UTF-8 after a byte-order
// mark; the program holds its lines in UTF-8.
void ConvertLinesToUtf8(platform::TStringList& lines) {
  if (lines.Count() == 0) return;
  // With a byte-order mark, only the first line, which holds the mark, is passed through
  // Utf8FromStoredText; the other lines are left exactly as read.
  if (platform::StartsWithUtf8Mark(lines[0])) {
    lines[0] = platform::Utf8FromStoredText(lines[0]);
    return;
  }
  for (int i = 0; i < lines.Count(); ++i) lines[i] = platform::Utf8FromAnsi(lines[i]);
}

}  // namespace

void LineSplitter::EndLine() {
  lines_.Add(std::move(current_));
  current_.clear();
}

void LineSplitter::Feed(const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const char byte = bytes[i];
    // Example: "a\r\nb" ends "a" at the CR, skips the LF, and Finish then adds "b". By contrast
    // "a\n\nb" gives "a", "" and "b".
    const bool lineFeedOfCrLf = afterCarriageReturn_ && byte == '\n';
    afterCarriageReturn_ = byte == '\r';
    if (lineFeedOfCrLf) continue;
    if (byte == '\r' || byte == '\n') {
      EndLine();
    } else {
      current_ += byte;
    }
  }
}

void LineSplitter::Finish() {
  // A file ending in a line end adds no extra empty line. Clearing the flag lets the splitter be
  // fed afresh.
  if (!current_.empty()) EndLine();
  afterCarriageReturn_ = false;
}

platform::TStringList SplitInstallLines(const std::string& bytes) {
  platform::TStringList lines;
  LineSplitter splitter(lines);
  splitter.Feed(bytes.data(), bytes.size());
  splitter.Finish();
  ConvertLinesToUtf8(lines);
  return lines;
}

bool ReadInstallList(const std::string& path, platform::TStringList& lines) {
  platform::File file = platform::File::Open(path, platform::OpenMode::ReadDenyWrite);
  if (!file.IsOpen()) return false;
  platform::TStringList read;
  LineSplitter splitter(read);
  std::vector<char> piece(kReadPieceSize);
  for (;;) {
    const int64_t count = file.Read(piece.data(), piece.size());
    // A read error returns before lines is assigned, so the caller's list stays as it was.
    if (count < 0) return false;
    if (count == 0) break;
    splitter.Feed(piece.data(), static_cast<size_t>(count));
  }
  splitter.Finish();
  ConvertLinesToUtf8(read);
  lines = std::move(read);
  return true;
}

}  // namespace config
