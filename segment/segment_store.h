// Where the reader finds a set's segment files. The default reads the files
// at their paths; a setup that carries its set inside its own program file,
// or checks each segment against a recorded sum, brings its own.
#pragma once

#include <memory>
#include <string>

#include "platform/stream.h"

namespace segment {

class SegmentStore {
 public:
  virtual ~SegmentStore() = default;
  // The segment file at path, open for reading at its start; nullptr when
  // there is none (the reader then asks for it). Throws platform::Exception
  // when it is there but cannot be opened.
  virtual std::unique_ptr<platform::TStream> OpenSegment(const std::string& path);
  // Called once the segment at path has shown the wanted number, before the
  // reader uses any more of it; refuses it by throwing. The reader puts
  // segment back at its start afterwards.
  virtual void AcceptSegment(const std::string& path, platform::TStream& segment) {}
};

}  // namespace segment
