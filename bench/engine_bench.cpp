// Engine benchmark: speed and ratio of the codecs on the machine's texts and
// on its binaries, each part on its own, beside gzip and the independent LHA
// tools on the same data, and the memory of expanding a 1 GB entry.
//
//   engine_bench [megabytes of text] [megabytes of binaries] [runs]   (default 12 12 3)
//
// Each part's table is measured `runs` times over, ours and the tools' in
// turn, and every speed is the best of its runs: a busy spell of the machine
// then slows all of them alike and decides no figure. Our decoders write to
// a sink that keeps nothing, as gzip -d and lhasa -p write to /dev/null; a
// separate untimed expansion checks the round trip.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "compress/Compress.h"
#include "tests/support/lzh_container.h"

namespace {

using lzh_container::Bytes;
using compress::CodecDirection;
using compress::TCompressionMethod;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kMB = 1024.0 * 1024.0;

double SecondsOf(const std::function<void()>& work) {
  auto started = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - started).count();
}

// Peak resident set of this process in KiB (VmHWM), or -1.
long PeakRssKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// Appends the files under the folders, in name order, until limit bytes.
struct CorpusPart {
  explicit CorpusPart(std::string name) : what(std::move(name)) {}
  std::string what;
  size_t files = 0;
  Bytes bytes;
};

CorpusPart Gather(const std::string& what, const std::vector<std::string>& folders, size_t limit,
                  const std::function<bool(const fs::path&)>& wanted) {
  std::vector<fs::path> paths;
  for (const auto& folder : folders) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         it != end; it.increment(error)) {
      if (error) break;
      if (it->is_regular_file(error) && !it->is_symlink(error) && wanted(it->path())) paths.push_back(it->path());
    }
  }
  std::sort(paths.begin(), paths.end());
  CorpusPart part(what);
  for (const auto& path : paths) {
    if (part.bytes.size() >= limit) break;
    std::error_code error;
    auto size = fs::file_size(path, error);
    if (error || size == 0 || size > limit / 4) continue;
    Bytes file = lzh_container::ReadFile(path.string());
    size_t take = std::min(file.size(), limit - part.bytes.size());
    part.bytes.insert(part.bytes.end(), file.begin(), file.begin() + static_cast<std::ptrdiff_t>(take));
    ++part.files;
  }
  return part;
}

// Bits most significant first, for the synthetic 1 GB stream.
class BitSink {
 public:
  void Put(int n, uint32_t value) {
    for (int bit = n - 1; bit >= 0; --bit) {
      if (used_ % 8 == 0) bytes.push_back(0);
      if ((value >> bit) & 1) bytes.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
      ++used_;
    }
  }
  Bytes bytes;

 private:
  int64_t used_ = 0;
};

// -lh5- data for `blocks` blocks of 65536 matches of 256 bytes each: 16 MiB
// of output per block from a few bytes of headers.
Bytes LongMatchBlocks(int blocks) {
  BitSink sink;
  for (int i = 0; i < blocks; ++i) {
    sink.Put(16, 0);                      // 65536 symbols
    sink.Put(5, 0), sink.Put(5, 0);       // code-length code: single value
    sink.Put(9, 0), sink.Put(9, 509);     // every symbol: a match of 256
    sink.Put(4, 0), sink.Put(4, 0);       // every distance: 0
  }
  return sink.bytes;
}

struct Row {
  explicit Row(std::string label) : name(std::move(label)) {}
  std::string name;
  double ratio = 0;       // packed / original, 0 when not measured
  double encodeMBs = 0;   // 0 when not measured
  double decodeMBs = 0;
  std::string note;
};

void PrintRow(const Row& row) {
  auto figure = [](double value, const char* format) {
    if (value <= 0) return std::string("-");
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return std::string(text);
  };
  std::printf("%-28s %8s %12s %12s  %s\n", row.name.c_str(), figure(row.ratio * 100, "%.1f%%").c_str(),
              figure(row.encodeMBs, "%.1f").c_str(), figure(row.decodeMBs, "%.1f").c_str(), row.note.c_str());
}

// Runs one codec over source, memory to memory, or when expanding into a
// sink that keeps nothing (then the result is empty).
Bytes RunEngine(TCompressionMethod method, CodecDirection direction, const Bytes& source, int32_t count,
                double& seconds, bool keep = false) {
  compress::TCompress component;
  platform::TMemoryStream in(source), out;
  platform::TCountingStream discard;
  const bool expanding = direction == CodecDirection::Expand;
  platform::TStream& dest = expanding && !keep ? static_cast<platform::TStream&>(discard) : out;
  out.Bytes().reserve(expanding ? static_cast<size_t>(count) + 256 : source.size());
  uint32_t sum = 0;
  seconds = SecondsOf([&] {
    component.RunCodec(dest, in, false, direction, method, count, static_cast<int32_t>(source.size()), sum);
  });
  return std::move(out.Bytes());
}

Row MeasureEngine(const char* name, TCompressionMethod method, const Bytes& corpus, Bytes* packedOut) {
  Row row(name);
  double encodeSeconds = 0, decodeSeconds = 0, checkSeconds = 0;
  Bytes packed;
  try {
    packed = RunEngine(method, CodecDirection::Compress, corpus, 0, encodeSeconds);
  } catch (const compress::EUnableToCompress&) {
    row.note = "does not shrink the corpus";
    return row;
  }
  const auto count = static_cast<int32_t>(corpus.size());
  RunEngine(method, CodecDirection::Expand, packed, count, decodeSeconds);
  Bytes unpacked = RunEngine(method, CodecDirection::Expand, packed, count, checkSeconds, true);
  row.ratio = static_cast<double>(packed.size()) / static_cast<double>(corpus.size());
  row.encodeMBs = static_cast<double>(corpus.size()) / kMB / encodeSeconds;
  row.decodeMBs = static_cast<double>(corpus.size()) / kMB / decodeSeconds;
  row.note = unpacked == corpus ? "round trip exact" : "ROUND TRIP DIFFERS";
  if (packedOut) *packedOut = std::move(packed);
  return row;
}

double ShellSeconds(const std::string& command, bool& ok) {
  return SecondsOf([&] { ok = std::system(command.c_str()) == 0; });
}

void MeasureExpansionMemory() {
  constexpr int kBlocks = 64;  // 64 x 16 MiB = 1 GiB
  Bytes packed = LongMatchBlocks(kBlocks);
  const int64_t expanded = int64_t{kBlocks} * 65536 * 256;
  const auto count = static_cast<int32_t>(std::min<int64_t>(expanded, INT32_MAX));
  compress::TCompress component;
  platform::TMemoryStream in(packed);
  platform::TCountingStream sink;
  uint32_t sum = 0;
  long before = PeakRssKiB();
  double seconds = SecondsOf([&] {
    component.RunCodec(sink, in, false, CodecDirection::Expand, TCompressionMethod::coLZH5, count,
                       static_cast<int32_t>(packed.size()), sum);
  });
  long after = PeakRssKiB();
  std::printf("Expansion memory: a %.0f MiB -lh5- entry (%zu packed bytes of long-match blocks) streamed to a\n"
              "counting sink in %.2f s (%.0f MB/s); peak RSS of the process %.1f MiB before, %.1f MiB after"
              " (target: under 32 MiB)\n\n",
              static_cast<double>(sink.Size()) / kMB, packed.size(), seconds,
              static_cast<double>(sink.Size()) / kMB / seconds, before / 1024.0, after / 1024.0);
}

// One measurement of every row; gzip straight after our -lh5-, which it is
// measured against. The tools read the part from folder/corpus.bin.
std::vector<Row> MeasureRound(const Bytes& corpus, const fs::path& folder, Bytes& lh5Packed) {
  std::vector<Row> rows;
  rows.push_back(MeasureEngine("lh5 (ours)", TCompressionMethod::coLZH5, corpus, &lh5Packed));
  auto at = [&](const char* name) { return (folder / name).string(); };
  const double corpusMB = static_cast<double>(corpus.size()) / kMB;

  if (lzh_container::ToolAvailable("gzip")) {
    bool encoded = false, decoded = false;
    double encode = ShellSeconds("gzip -6 -c '" + at("corpus.bin") + "' > '" + at("corpus.gz") + "'", encoded);
    double decode = ShellSeconds("gzip -d -c '" + at("corpus.gz") + "' > /dev/null", decoded);
    Row row("gzip -6 / gzip -d");
    row.ratio = static_cast<double>(fs::file_size(at("corpus.gz"))) / static_cast<double>(corpus.size());
    row.encodeMBs = encoded ? corpusMB / encode : 0;
    row.decodeMBs = decoded ? corpusMB / decode : 0;
    row.note = "wall clock, including process start";
    rows.push_back(row);
  }
  if (!lh5Packed.empty() && lzh_container::ToolAvailable("lhasa")) {
    lzh_container::WriteFile(at("ours.lzh"), lzh_container::WrapLh5("corpus.bin", lh5Packed, corpus));
    bool decoded = false;
    double decode = ShellSeconds("lhasa -pq '" + at("ours.lzh") + "' > /dev/null", decoded);
    Row row("lhasa -pq on our lh5");
    row.decodeMBs = decoded ? corpusMB / decode : 0;
    row.note = "wall clock, including process start";
    rows.push_back(row);
  }
  rows.push_back(MeasureEngine("lzh (ours)", TCompressionMethod::coLZH, corpus, nullptr));
  rows.push_back(MeasureEngine("rle (ours)", TCompressionMethod::coRLE, corpus, nullptr));
  if (lzh_container::ToolAvailable("jlha")) {
    fs::remove(at("jlha.lzh"));
    bool encoded = false;
    double encode = ShellSeconds("cd '" + folder.string() + "' && jlha a0o5q jlha.lzh corpus.bin > /dev/null 2>&1", encoded);
    auto member = lzh_container::FirstMember(lzh_container::ReadFile(at("jlha.lzh")));
    Row row("jlha a0o5q (-lh5-)");
    if (encoded && member) {
      row.ratio = static_cast<double>(member->packed.size()) / static_cast<double>(corpus.size());
      row.encodeMBs = corpusMB / encode;
      row.note = member->method + ", wall clock, including process start";
    }
    rows.push_back(row);
  }
  return rows;
}

// Rows of a part, best of `runs` rounds; lh5Packed gets our -lh5- data.
std::vector<Row> MeasurePart(const CorpusPart& part, const fs::path& folder, int runs, Bytes& lh5Packed) {
  lzh_container::WriteFile((folder / "corpus.bin").string(), part.bytes);
  std::vector<Row> best = MeasureRound(part.bytes, folder, lh5Packed);
  for (int round = 1; round < runs; ++round) {
    std::vector<Row> rows = MeasureRound(part.bytes, folder, lh5Packed);
    for (size_t i = 0; i < rows.size(); ++i) {
      best[i].encodeMBs = std::max(best[i].encodeMBs, rows[i].encodeMBs);
      best[i].decodeMBs = std::max(best[i].decodeMBs, rows[i].decodeMBs);
    }
  }
  return best;
}

const Row* RowNamed(const std::vector<Row>& rows, const std::string& name) {
  for (const Row& row : rows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// Our -lh5- against gzip and jlha on the part: speed ratios and size ratio.
void PrintComparison(const std::vector<Row>& rows) {
  const Row* ours = RowNamed(rows, "lh5 (ours)");
  const Row* gzip = RowNamed(rows, "gzip -6 / gzip -d");
  const Row* jlha = RowNamed(rows, "jlha a0o5q (-lh5-)");
  if (!ours || ours->ratio <= 0) return;
  if (gzip && gzip->decodeMBs > 0 && gzip->encodeMBs > 0) {
    std::printf("lh5 decode / gzip -d: %.2fx (target at least 2.00x); lh5 encode / gzip -6: %.2fx (target at least 1.00x)\n",
                ours->decodeMBs / gzip->decodeMBs, ours->encodeMBs / gzip->encodeMBs);
  }
  if (jlha && jlha->ratio > 0) {
    std::printf("lh5 size / jlha size: %.4f (target at most 1.0000)\n", ours->ratio / jlha->ratio);
  }
}

}  // namespace

int main(int argc, char** argv) {
  size_t textLimit = static_cast<size_t>(argc > 1 ? std::atoi(argv[1]) : 12) << 20;
  size_t binaryLimit = static_cast<size_t>(argc > 2 ? std::atoi(argv[2]) : 12) << 20;
  const int runs = std::max(argc > 3 ? std::atoi(argv[3]) : 3, 1);

  // First, while the process is still small.
  MeasureExpansionMemory();

  CorpusPart text = Gather("texts", {"/usr/share/doc", "/usr/share/common-licenses"}, textLimit,
                           [](const fs::path& p) { return p.extension() != ".gz" && p.extension() != ".xz"; });
  CorpusPart binaries = Gather("binaries", {"/usr/bin", "/usr/lib/x86_64-linux-gnu"}, binaryLimit,
                               [](const fs::path& p) { return p.extension() != ".gz"; });
  for (const auto* part : {&text, &binaries}) {
    std::printf("Corpus %-9s %6.2f MiB from %zu files\n", part->what.c_str(), part->bytes.size() / kMB, part->files);
  }
  std::printf("  texts: /usr/share/doc and /usr/share/common-licenses (no .gz/.xz); binaries: /usr/bin and\n"
              "  /usr/lib/x86_64-linux-gnu; files in name order, each at most a quarter of its part.\n"
              "Each codec runs over each part as one entry, memory to memory (our decoders into a sink that\n"
              "keeps nothing, as the tools write to /dev/null); speeds are the best of %d runs.\n\n",
              runs);
  if (text.bytes.empty() && binaries.bytes.empty()) {
    std::printf("No corpus found.\n");
    return 1;
  }

  fs::path folder = fs::temp_directory_path() / "tolvane-engine-bench";
  fs::create_directories(folder);
  for (const auto* part : {&text, &binaries}) {
    if (part->bytes.empty()) continue;
    Bytes lh5Packed;
    std::vector<Row> best = MeasurePart(*part, folder, runs, lh5Packed);
    std::printf("%-28s %8s %12s %12s\n", part->what.c_str(), "size", "encode MB/s", "decode MB/s");
    for (const Row& row : best) PrintRow(row);
    std::printf("size: packed size as a share of the part (%zu bytes); lh5 packed %zu bytes.\n", part->bytes.size(),
                lh5Packed.size());
    PrintComparison(best);
    std::printf("\n");
  }
  fs::remove_all(folder);
  return 0;
}
