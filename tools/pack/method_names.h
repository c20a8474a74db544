// The compression methods by the names the command line uses for them.
#pragma once

#include <string>

#include "compress/Compress.h"

namespace pack {

// "none", "rle", "lzh", "custom" or "lh5"; "unknown" for any other ordinal.
const char* MethodName(compress::TCompressionMethod method);
// The method a --method value names; throws UsageError for a name that is
// unknown or names a method the tool cannot write (custom).
compress::TCompressionMethod WritableMethodNamed(const std::string& name);

}  // namespace pack
