// TSegCompEZ: a TSegCompress with its own archive list and one call that
// expands a whole set.
#include "segment/Segment.h"

namespace segment {

TSegCompEZ::TSegCompEZ(SegmentDialogs* dialogs) : TSegCompress(dialogs) {}

TSegCompEZ::~TSegCompEZ() = default;

void TSegCompEZ::SetSegSource(const platform::TStringList& value) {
  segSource_.Clear();
  for (int i = 0; i < value.Count(); ++i) segSource_.Add(value[i]);
}

void TSegCompEZ::ExpandSet() {
  SetTargetPath("");
  try {
    ExpandSegments(arcList_);
  } catch (...) {
    SetTargetPath("");
    throw;
  }
  segSource_.Clear();
  for (int i = 0; i < arcList_.Count(); ++i) segSource_.Add(arcList_[i].Template);
  SetTargetPath("");
}

}  // namespace segment
