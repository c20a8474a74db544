#include "config/install_list.h"

#include <vector>

#include "platform/files.h"

namespace config {

namespace {

constexpr size_t kReadPieceSize = 64 * 1024;

}  // namespace

void LineSplitter::EndLine() {
  lines_.Add(std::move(current_));
  current_.clear();
}

void LineSplitter::Feed(const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const char byte = bytes[i];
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
  if (!current_.empty()) EndLine();
  afterCarriageReturn_ = false;
}

platform::TStringList SplitInstallLines(const std::string& bytes) {
  platform::TStringList lines;
  LineSplitter splitter(lines);
  splitter.Feed(bytes.data(), bytes.size());
  splitter.Finish();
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
    if (count < 0) return false;
    if (count == 0) break;
    splitter.Feed(piece.data(), static_cast<size_t>(count));
  }
  splitter.Finish();
  lines = std::move(read);
  return true;
}

}  // namespace config
