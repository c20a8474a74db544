/*
 * Wraps a File as a stream that throws instead of returning error codes: the constructor throws
 * EFCreateError for the create modes and EFOpenError otherwise when the open fails, and Read,
 * Write, Seek and Size throw EInOutError naming the path on a negative result.
 */
#include "platform/exception.h"
#include "platform/stream.h"

namespace platform {

TFileStream::TFileStream(const std::string& path, OpenMode mode)
    : path_(path), file_(File::Open(path, mode)) {
  if (!file_.IsOpen()) {
    if (mode == OpenMode::Create || mode == OpenMode::CreateNew) throw EFCreateError(path);
    throw EFOpenError(path);
  }
}

size_t TFileStream::Read(void* buffer, size_t count) {
  int64_t n = file_.Read(buffer, count);
  if (n < 0) throw EInOutError("Read error on " + path_);
  // A short count, including 0 at the end of the file, is returned rather than thrown.
  return static_cast<size_t>(n);
}

size_t TFileStream::Write(const void* buffer, size_t count) {
  int64_t n = file_.Write(buffer, count);
  if (n < 0) throw EInOutError("Write error on " + path_);
  return static_cast<size_t>(n);
}

int64_t TFileStream::Seek(int64_t offset, SeekOrigin origin) {
  // Any origin other than Begin or Current maps to End.
  FileOrigin o = origin == SeekOrigin::Begin     ? FileOrigin::Begin
                 : origin == SeekOrigin::Current ? FileOrigin::Current
                                                 : FileOrigin::End;
  int64_t position = file_.Seek(offset, o);
  if (position < 0) throw EInOutError("Seek error on " + path_);
  return position;
}

int64_t TFileStream::Size() {
  int64_t size = file_.Size();
  if (size < 0) throw EInOutError("Size error on " + path_);
  return size;
}

}  // namespace platform
