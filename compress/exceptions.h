// The exception classes of the compression engine. Each derives directly
// from the base exception and carries only its message.
#pragma once

#include <string>

#include "platform/exception.h"

namespace compress {

class EInvalidHeader : public platform::Exception {
 public:
  EInvalidHeader() : Exception("Can't recognize compressed file header") {}
};

class EInvalidHeaderArchiveType : public platform::Exception {
 public:
  EInvalidHeaderArchiveType() : Exception("Archive type must be caMulti") {}
};

class EUnrecognizedCompressionMethod : public platform::Exception {
 public:
  explicit EUnrecognizedCompressionMethod(const std::string& id)
      : Exception("Unrecognized compression method: \"" + id + "\" in header") {}
};

class EBadChecksum : public platform::Exception {
 public:
  EBadChecksum() : Exception("Bad checksum during expansion -- data may be invalid") {}
};

class EInvalidKey : public platform::Exception {
 public:
  EInvalidKey() : Exception("File locked -- valid key required") {}
};

class EUnableToCompress : public platform::Exception {
 public:
  EUnableToCompress() : Exception("Could not compress data, will store instead") {}
};

class ELZHBadDecodeTable : public platform::Exception {
 public:
  ELZHBadDecodeTable() : Exception("Bad decode table in archive!") {}
};

class EInsufficientDiskSpace : public platform::Exception {
 public:
  explicit EInsufficientDiskSpace(const std::string& path)
      : Exception("Not enough disk space to expand " + path) {}
};

// An entry record that no writer produces (negative sizes, an unknown method
// ordinal). The walk cannot go on safely past it.
class EInvalidEntry : public platform::Exception {
 public:
  explicit EInvalidEntry(const std::string& name) : Exception("Invalid entry record: " + name) {}
};

// An entry name that climbs out of the folder the archive is expanded into.
class EUnsafeEntryName : public platform::Exception {
 public:
  explicit EUnsafeEntryName(const std::string& name) : Exception("Unsafe entry name: " + name) {}
};

}  // namespace compress
