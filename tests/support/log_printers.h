// How tests show the records of an uninstall log when they differ.
#pragma once

#include <ostream>

#include "config/uninstall_log.h"

namespace config {

inline void PrintTo(const IniValueRecord& record, std::ostream* out) {
  *out << "{" << record.file << " [" << record.section << "] " << record.key << (record.fileExisted ? ", file" : "")
       << (record.sectionExisted ? ", section" : "");
  if (record.previous) *out << ", was \"" << *record.previous << "\"";
  *out << "}";
}

inline void PrintTo(const RegistryValueRecord& record, std::ostream* out) {
  *out << "{" << record.key << " \\ " << record.name;
  if (record.previous) *out << ", was type " << record.previous->type << " of " << record.previous->bytes.size() << " bytes";
  *out << "}";
}

}  // namespace config
