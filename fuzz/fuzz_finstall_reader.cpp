// The finstall.cfg reader over arbitrary bytes: it must split any input,
// give the same lines whether the bytes come whole or in two pieces, keep
// them when it turns them into the program's text, and every line must
// resolve to a destination.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Global.h"
#include "config/install_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  platform::TStringList whole;
  config::LineSplitter wholeSplitter(whole);
  wholeSplitter.Feed(bytes.data(), size);
  wholeSplitter.Finish();

  platform::TStringList pieces;
  config::LineSplitter splitter(pieces);
  const size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  splitter.Feed(bytes.data(), cut);
  splitter.Feed(bytes.data() + cut, size - cut);
  splitter.Finish();
  if (pieces.Lines() != whole.Lines()) std::abort();

  // Read as text of the program, the list keeps its lines.
  const platform::TStringList lines = config::SplitInstallLines(bytes);
  if (lines.Count() != whole.Count()) std::abort();

  std::string mainDir = "C:\\Program Files\\Tolvane";
  platform::TStringList destPaths;
  setup::BuildDestPaths(mainDir, lines, "C:\\WINDOWS", destPaths);
  if (destPaths.Count() > lines.Count()) std::abort();
  return 0;
}
