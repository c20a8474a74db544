// Base exception of the system and the platform's stream/file errors.
// Every error carries only its message, as the setup program shows it.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The base class of every exception the system raises.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// "Cannot open file %s": a file could not be opened for reading.
class EFOpenError : public Exception {
 public:
  explicit EFOpenError(const std::string& path) : Exception("Cannot open file " + path) {}
};

// "Cannot create file %s": a file could not be created or overwritten.
class EFCreateError : public Exception {
 public:
  explicit EFCreateError(const std::string& path) : Exception("Cannot create file " + path) {}
};

// A read, write or seek on an open stream failed, or a folder could not be made.
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace platform
