/*
 * Creates the engine with its own frame state, and keeps the target path ending in a backslash.
 */
#include "compress/Compress.h"

namespace compress {

TCompress::TCompress() : state_(std::make_unique<TCompThreadSafety>()) {}

TCompress::~TCompress() = default;

void TCompress::SetTargetPath(const std::string& path) {
  targetPath_ = path;
  if (!targetPath_.empty() && targetPath_.back() != '\\') targetPath_ += '\\';
}

}  // namespace compress
