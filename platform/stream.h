// Byte streams: the one currency of the engine and the segment reader.
// A stream is a file (TFileStream, through the platform file layer) or a
// block of memory (TMemoryStream). Positions and sizes are 64-bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace platform {

enum class SeekOrigin { Begin, Current, End };

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to count bytes into buffer; returns the bytes read (0 at the end).
  virtual size_t Read(void* buffer, size_t count) = 0;
  // Writes count bytes; returns the bytes written (fewer only on failure).
  virtual size_t Write(const void* buffer, size_t count) = 0;
  // Moves the position; returns the new position. Throws EInOutError on failure.
  virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
  virtual int64_t Size() = 0;

  int64_t Position() { return Seek(0, SeekOrigin::Current); }
  void SetPosition(int64_t position) { Seek(position, SeekOrigin::Begin); }
  // Reads exactly count bytes or throws EInOutError.
  void ReadBuffer(void* buffer, size_t count);
  // Writes exactly count bytes or throws EInOutError.
  void WriteBuffer(const void* buffer, size_t count);
};

// Copies from's bytes from its position to its end onto to; throws as the
// streams' reads and writes do.
void CopyStream(TStream& from, TStream& to);

// A stream over a growable block of memory.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

// A stream that keeps nothing: it counts the bytes written to it and reads
// as empty. For checking data by decoding it without storing the result.
class TCountingStream : public TStream {
 public:
  size_t Read(void*, size_t) override { return 0; }
  size_t Write(const void*, size_t count) override {
    size_ += static_cast<int64_t>(count);
    return count;
  }
  int64_t Seek(int64_t, SeekOrigin) override { return size_; }
  int64_t Size() override { return size_; }

 private:
  int64_t size_ = 0;
};

// A stream over a file of the platform layer. The constructor throws
// EFOpenError (reading modes) or EFCreateError (create mode) with the path.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& path, OpenMode mode);

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override;

  const std::string& Path() const { return path_; }
  File& Handle() { return file_; }

 private:
  std::string path_;
  File file_;
};

}  // namespace platform
