// Extracting a payload from a set of 1.44 MB segments against expanding the
// same archives from single files. Generates a 200 MB payload (text-like and
// binary-like files) in a temporary folder, prints both times and their
// ratio, and removes everything again.
//   segment_bench [megabytes]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/stream.h"
#include "platform/path_text.h"
#include "segment/Segment.h"
#include "segment/set_writer.h"

namespace {

using compress::TCompressionMethod;
// Any value of TOLVANE_BENCH_METHOD in the environment, even an empty one, selects coLZH. Without
// the variable the method is coLZH5.
const TCompressionMethod kMethod = std::getenv("TOLVANE_BENCH_METHOD") ? TCompressionMethod::coLZH : TCompressionMethod::coLZH5;
// Each generated file is 4 MiB. This size also sets the file count in main, so 200 MB gives 50
// files.
constexpr int64_t kFileSize = 4 << 20;
constexpr int kFilesPerArchive = 10;

// Builds paths with a backslash separator. The folder from PathFromHost is taken to be in that
// form.
std::string Join(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

// Words from a small vocabulary with numbers between them, and noisy
// machine-code-like stretches: roughly what an application ships.
std::vector<uint8_t> FileContent(int index) {
  static const char* words[] = {"setup", "window", "folder", "install", "value", "registry", "archive",
                                "segment", "program", "message", "license", "shortcut"};
  std::vector<uint8_t> bytes;
  bytes.reserve(kFileSize);
  // Each index gets its own seed for a linear congruential sequence, so every run produces the
  // same bytes for the same index.
  uint32_t seed = 2654435761u * static_cast<uint32_t>(index + 1);
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  while (static_cast<int64_t>(bytes.size()) < kFileSize) {
    // Even indices produce word text and odd indices produce binary-like bytes, so an archive of
    // ten files holds five of each.
    if (index % 2 == 0) {
      const char* word = words[next() % 12];
      bytes.insert(bytes.end(), word, word + std::char_traits<char>::length(word));
      bytes.push_back(next() >> 29 == 0 ? '\n' : ' ');
    } else {
      uint32_t value = next();
      // The shift binds tighter than the mask, so this is the top byte with bits 4 to 6 cleared.
      // The next byte is always in the range 0 to 15.
      bytes.push_back(static_cast<uint8_t>(value >> 24 & 0x8F));
      bytes.push_back(static_cast<uint8_t>(value >> 28));
    }
  }
  // The last word or byte pair can overshoot the size, so the buffer is cut back to exactly
  // kFileSize.
  bytes.resize(kFileSize);
  return bytes;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  platform::TFileStream file(path, platform::OpenMode::Create);
  file.WriteBuffer(bytes.data(), bytes.size());
}

double SecondsOf(const std::function<void()>& run) {
  auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RemoveFilesIn(const std::string& folder) {
  // Removes only the files listed directly in the folder. Nested folders are left alone, which is
  // enough because FlatInto never creates any.
  for (const auto& entry : platform::ListFolder(Join(folder, "*"))) platform::RemoveFile(Join(folder, entry.name));
}

void RemoveFolderTree(const std::string& folder) {
  RemoveFilesIn(folder);
  platform::RemoveFolder(folder);
}

// Flat into outDir, as the setup program unpacks its payload.
compress::TFilenameCheckEvent FlatInto(const std::string& outDir) {
  // Keeps only the file-name part of each stored path, so every extracted file lands directly in
  // outDir.
  return [outDir](std::string& path, compress::TCProcessMode) { path = Join(outDir, platform::FileNamePart(path)); };
}

void ConfigureReader(segment::TSegCompEZ& reader, const std::string& setDir, const std::string& tmpDir,
                     const std::string& outDir) {
  // Both the timed and the untimed expansions share this setup, so they read the same set from
  // setDir through tmpDir into outDir.
  reader.SetSegPopUp(false);
  reader.SetSegBaseName("disk");
  reader.SetSegDir(setDir);
  reader.SetSegTmpDir(tmpDir);
  reader.OnCheckFile = FlatInto(outDir);
}

void CopyFile(const std::string& source, const std::string& destination) {
  platform::TFileStream in(source, platform::OpenMode::ReadDenyWrite);
  platform::TFileStream out(destination, platform::OpenMode::Create);
  std::vector<uint8_t> chunk(1 << 20);
  while (size_t got = in.Read(chunk.data(), chunk.size())) out.WriteBuffer(chunk.data(), got);
}

}  // namespace

int main(int argc, char** argv) {
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : 200;
  // This is the number of 4 MiB files that fit in the requested size, with at least one. For
  // example, 200 gives 209715200 / 4194304 = 50. A non-numeric argument parses as 0 and becomes 1.
  const int fileCount = std::max(1, static_cast<int>((int64_t{megabytes} << 20) / kFileSize));
  const std::string root = platform::PathFromHost(
      (std::filesystem::temp_directory_path() / ("tolvane-segment-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))).string());
  const std::string sources = Join(root, "src"), setDir = Join(root, "set"), arcDir = Join(root, "arc"),
                    outDir = Join(root, "out"), tmpDir = Join(root, "tmp");
  for (const std::string& folder : {root, sources, setDir, arcDir, outDir, tmpDir}) platform::CreateFolder(folder);

  std::vector<segment::SetArchive> archives;
  for (int i = 0; i < fileCount; ++i) {
    // A new archive starts every kFilesPerArchive files: 50 files give arc0 through arc4, with ten
    // files each.
    if (i % kFilesPerArchive == 0) archives.push_back({"arc" + std::to_string(archives.size()), 0, {}});
    std::string name = "file" + std::to_string(i) + ".bin";
    WriteFile(Join(sources, name), FileContent(i));
    archives.back().files.push_back({Join(sources, name), name});
  }

  segment::SetWriteOptions options;
  options.folder = setDir;
  options.segmentSize = 1440000;
  options.method = kMethod;
  segment::SetWriteReport report;
  double packSeconds = SecondsOf([&] { report = segment::WriteSegmentSet(archives, options); });
  // The single archive files: the very archives the set carries, kept by an
  // untimed first expansion.
  std::vector<std::string> archiveFiles;
  {
    segment::TSegCompEZ reader;
    ConfigureReader(reader, setDir, tmpDir, outDir);
    // After each archive, this copies tmpDir's disk.$A$ into arcDir under the archive's template
    // name. The single-file contender then expands exactly what the set carried.
    reader.OnSegAfterArchive = [&](const segment::TSegArcHeader&, const std::string& templateName) {
      archiveFiles.push_back(Join(arcDir, templateName + ".vexa"));
      CopyFile(Join(tmpDir, "disk.$A$"), archiveFiles.back());
    };
    reader.ExpandSet();
  }
  std::printf("payload: %d files, %lld bytes in %zu archives; set: %lld bytes in %zu segments (packed in %.2f s)\n",
              report.files, static_cast<long long>(report.bytesIn), archives.size(),
              static_cast<long long>(report.bytesOut), report.segmentPaths.size(), packSeconds);

  // Starting from a huge value lets the first round always set the minimum. Each contender keeps
  // its best of three rounds.
  double segmented = 1e30, single = 1e30;
  for (int round = 0; round < 3; ++round) {
    // Clearing outDir before each expansion means both contenders write into an empty folder.
    RemoveFilesIn(outDir);
    segmented = std::min(segmented, SecondsOf([&] {
      segment::TSegCompEZ reader;
      ConfigureReader(reader, setDir, tmpDir, outDir);
      reader.ExpandSet();
    }));
    RemoveFilesIn(outDir);
    single = std::min(single, SecondsOf([&] {
      compress::TCompress engine;
      engine.OnCheckFile = FlatInto(outDir);
      for (const std::string& file : archiveFiles) engine.ExpandArchiveFile(file, nullptr);
    }));
  }
  std::printf("expand from 1.44 MB segments: %.3f s\nexpand from single archive files: %.3f s\n", segmented, single);
  // A ratio above 1 means extracting from segments is slower than from single files.
  std::printf("segmented / single: %.3f (target: at most 1.100)\n", segmented / single);

  // Every file in the tree was written flat into one of these folders, so clearing each folder's
  // files and then the folder leaves root empty for removal.
  for (const std::string& folder : {sources, setDir, arcDir, outDir, tmpDir}) RemoveFolderTree(folder);
  platform::RemoveFolder(root);
  return 0;
}
