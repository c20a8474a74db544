// Reading the entries of one archive file by its listing, so that every
// entry is reached from its own record and one broken entry does not hide
// the ones after it.
#pragma once

#include <string>

#include "compress/Compress.h"
#include "platform/stream.h"
#include "platform/string_list.h"

namespace pack {

const compress::TCompressedFileInfo& InfoAt(const platform::TStringList& listing, int index);

// The archive file open for reading, with its listing and header method ID.
class ListedArchive {
 public:
  ListedArchive(const compress::TCompress& engine, const std::string& path);

  const platform::TStringList& Listing() const { return listing_; }
  // Decodes entry index of the listing into dest and checks its checksum and
  // size; throws the engine's error (or one for a custom method, which has no
  // codec here) when the entry is broken.
  void ExpandEntry(compress::TCompress& engine, int index, platform::TStream& dest);

 private:
  platform::TFileStream file_;
  std::string methodId_;
  platform::TStringList listing_;
};

}  // namespace pack
