// Writes the seed corpus of every fuzz target with the system's own writers:
//   make_fuzz_corpus <source folder>
// fills <source folder>/fuzz/corpus/<target>/ with a few small inputs each,
// built from the sample setup in examples/sample. The output is the same on
// every run, so the corpora in the repository can be made again; only
// fuzz_program_signature/signed.exe, the stand-in program signed by
// osslsigncode with a throwaway certificate (`osslsigncode sign -certs
// cert.pem -key key.pem -h sha256 -in unsigned.exe -out signed.exe`), is
// kept as it was made, as a new key would sign it otherwise, and so is
// unknown-digest.exe, a fuzzer's change of it that once leaked memory.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bundle/program_layout.h"
#include "bundle/setup_writer.h"
#include "compress/Compress.h"
#include "compress/archive_writer.h"
#include "platform/emulated/profile_text.h"
#include "platform/emulated/sandbox.h"
#include "platform/files.h"
#include "platform/little_endian.h"
#include "platform/stream.h"
#include "segment/Segment.h"
#include "segment/set_writer.h"
#include "tests/support/minimal_program.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using compress::TCompressionMethod;

constexpr int32_t kFuzzKey = 0x2A5F13C7;  // the key fuzz_archive_reader expands with
constexpr uint32_t kDosTime = 0x5A214C20;

Bytes ReadHostFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string TextOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

void WriteSeed(const fs::path& folder, const std::string& name, const Bytes& bytes) {
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<std::streamsize>(bytes.size()));
  std::printf("%s/%s: %zu bytes\n", folder.filename().string().c_str(), name.c_str(), bytes.size());
}

Bytes Encoded(const Bytes& source, TCompressionMethod method) {
  compress::TCompress engine;
  platform::TMemoryStream in(source), out;
  uint32_t sum = 0;
  engine.RunCodec(out, in, false, compress::CodecDirection::Compress, method, 0,
                  static_cast<int32_t>(source.size()), sum);
  return out.Bytes();
}

// The decoder targets read a count first: 3 bytes for -lh5-; 2 bytes and a
// shift of 0 for LZHUF.
Bytes Lh5Seed(const Bytes& source) {
  Bytes seed;
  platform::AppendLittleEndian(seed, static_cast<uint32_t>(source.size()), 3);
  Bytes packed = Encoded(source, TCompressionMethod::coLZH5);
  seed.insert(seed.end(), packed.begin(), packed.end());
  return seed;
}

Bytes LzhufSeed(const Bytes& source) {
  Bytes seed;
  platform::AppendLittleEndian(seed, static_cast<uint32_t>(source.size()), 2);
  seed.push_back(0);
  Bytes packed = Encoded(source, TCompressionMethod::coLZH);
  seed.insert(seed.end(), packed.begin(), packed.end());
  return seed;
}

Bytes Archive(const std::vector<std::pair<std::string, Bytes>>& files, TCompressionMethod method,
              int32_t lockState) {
  platform::TMemoryStream out;
  compress::TArchiveWriter writer(out, method, lockState ? kFuzzKey : 0, lockState);
  for (const auto& [name, data] : files) {
    platform::TMemoryStream in(data);
    writer.AddStream(name, in, kDosTime, static_cast<uint16_t>(platform::kAttrArchive));
  }
  writer.Finish();
  return out.Bytes();
}

// The logical stream of a set written by the set writer as one segment.
Bytes SetStream(const std::vector<std::pair<std::string, Bytes>>& files, TCompressionMethod method) {
  platform::emulated::ScratchDrive drive('C');
  platform::CreateFolder("C:\\src");
  platform::CreateFolder("C:\\set");
  segment::SetArchive archive{"C:\\app\\files", 0, {}};
  for (const auto& [name, data] : files) {
    const std::string source = "C:\\src\\" + std::to_string(archive.files.size());
    platform::TFileStream file(source, platform::OpenMode::Create);
    file.WriteBuffer(data.data(), data.size());
    file.Handle().SetLastWriteDosTime(kDosTime);  // the same seed on every run
    archive.files.push_back({source, name});
  }
  segment::SetWriteOptions options;
  options.folder = "C:\\set";
  options.method = method;
  segment::WriteSegmentSet({archive}, options);
  platform::TFileStream first("C:\\set\\disk.001", platform::OpenMode::ReadDenyWrite);
  Bytes stream(static_cast<size_t>(first.Size()));
  first.ReadBuffer(stream.data(), stream.size());
  return Bytes(stream.begin() + segment::kSegIdHeaderSize, stream.end());
}

// fuzz_segment_reader: byte 0 picks 1 to 3 segments (bit 7: numbered out of
// order), bytes 1 and 2 where the stream is cut.
Bytes SegmentSeed(uint8_t layout, uint8_t firstCut, uint8_t secondCut, const Bytes& stream) {
  Bytes seed(stream.size() + 3);
  seed[0] = layout;
  seed[1] = firstCut;
  seed[2] = secondCut;
  std::copy(stream.begin(), stream.end(), seed.begin() + 3);
  return seed;
}

// fuzz_setup_index: the stand-in program with the folder form's index, and
// the one-file setup of the sample's configuration and a set.
Bytes SetupFile(bool oneFile, const Bytes& installCfg, const Bytes& finstallCfg, const Bytes& segment) {
  platform::emulated::ScratchDrive drive('C');
  const std::vector<std::pair<std::string, Bytes>> parts = {
      {"install.cfg", installCfg}, {"finstall.cfg", finstallCfg}, {"disk.001", segment}};
  std::vector<std::string> names;
  std::vector<std::pair<std::string, std::string>> paths;
  for (const auto& [name, bytes] : parts) {
    platform::WriteFileBytes("C:\\" + name, std::string(bytes.begin(), bytes.end()));
    names.push_back(name);
    paths.emplace_back(name, "C:\\" + name);
  }
  platform::WriteFileBytes("C:\\program.exe", support::MinimalProgram());
  const bundle::ProgramImage program = *bundle::ReadBareProgram("C:\\program.exe");
  if (oneFile) {
    bundle::WriteOneFile(program, paths, "C:\\setup.exe");
  } else {
    bundle::WriteFolderProgram(program, "C:\\", names, "C:\\setup.exe");
  }
  const std::string bytes = platform::ReadFileBytes("C:\\setup.exe").value_or("");
  return Bytes(bytes.begin(), bytes.end());
}

// fuzz_program_signature: the stand-in program with a certificate table
// after it, whose one entry, of the PKCS #7 type, holds content; the
// security directory declares the entry's size, or declaredSize.
Bytes ProgramWithTable(const std::string& content, std::optional<uint32_t> declaredSize = std::nullopt) {
  const std::string program = support::MinimalProgram();
  Bytes bytes(program.begin(), program.end());
  Bytes entry;
  platform::AppendLittleEndian(entry, static_cast<uint32_t>(8 + content.size()), 4);
  platform::AppendLittleEndian(entry, 0x0200, 2);  // the revision signing tools write
  platform::AppendLittleEndian(entry, 2, 2);       // a PKCS #7 SignedData
  entry.insert(entry.end(), content.begin(), content.end());
  entry.resize((entry.size() + 7) / 8 * 8);
  platform::TMemoryStream stream(bytes);
  const std::vector<bundle::FilePatch> fields = bundle::SigningFieldPatches(
      *bundle::ReadProgramLayout(stream), 0, static_cast<uint32_t>(bytes.size()),
      declaredSize.value_or(static_cast<uint32_t>(entry.size())));
  bundle::ApplyPatches(fields, 0, bytes.data(), bytes.size());
  bytes.insert(bytes.end(), entry.begin(), entry.end());
  return bytes;
}

std::string WithLineEnds(std::string text, const std::string& end) {
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      out += end;
    } else {
      out += c;
    }
  }
  return out;
}

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_corpus <source folder>\n");
    return 2;
  }
  const fs::path root = argv[1];
  const fs::path sample = root / "examples" / "sample";
  const fs::path corpus = root / "fuzz" / "corpus";
  const Bytes readme = ReadHostFile(sample / "readme.txt");
  const Bytes license = ReadHostFile(sample / "license.txt");
  const Bytes installCfg = ReadHostFile(sample / "install.cfg");
  const Bytes finstallCfg = ReadHostFile(sample / "finstall.cfg");
  const Bytes iniFile = ReadHostFile(sample / "tolvsamp.ini");
  if (readme.empty() || license.empty() || installCfg.empty() || finstallCfg.empty() || iniFile.empty()) {
    std::fprintf(stderr, "the sample setup is missing under %s\n", sample.string().c_str());
    return 1;
  }
  const Bytes run(3000, 'a');
  // Short patterns of the readme's bytes, each repeated to some 12 KB:
  // matches from two to seven bytes back, and output past the decoder's chunk.
  Bytes patterns;
  for (size_t period = 2; period <= 7; ++period) {
    for (size_t i = 0; i < 12000; ++i) patterns.push_back(readme[period * 10 + i % period]);
  }

  const fs::path lh5 = corpus / "fuzz_lh5_decode";
  WriteSeed(lh5, "readme.bin", Lh5Seed(readme));
  WriteSeed(lh5, "license.bin", Lh5Seed(license));
  WriteSeed(lh5, "run.bin", Lh5Seed(run));
  WriteSeed(lh5, "patterns.bin", Lh5Seed(patterns));

  const fs::path lzhuf = corpus / "fuzz_lzhuf_decode";
  WriteSeed(lzhuf, "readme.bin", LzhufSeed(readme));
  WriteSeed(lzhuf, "license.bin", LzhufSeed(license));
  WriteSeed(lzhuf, "run.bin", LzhufSeed(run));

  const std::vector<std::pair<std::string, Bytes>> files = {
      {"readme.txt", readme}, {"data\\run.dat", run}, {"empty.txt", {}}};
  const fs::path archives = corpus / "fuzz_archive_reader";
  WriteSeed(archives, "none.vxa", Archive(files, TCompressionMethod::coNone, 0));
  WriteSeed(archives, "rle.vxa", Archive(files, TCompressionMethod::coRLE, 0));
  WriteSeed(archives, "lzh.vxa", Archive(files, TCompressionMethod::coLZH, 0));
  WriteSeed(archives, "lzh-lock1.vxa", Archive(files, TCompressionMethod::coLZH, 1));
  WriteSeed(archives, "lh5.vxa", Archive(files, TCompressionMethod::coLZH5, 0));
  WriteSeed(archives, "lh5-locked.vxa", Archive(files, TCompressionMethod::coLZH5, 2));

  const fs::path sets = corpus / "fuzz_segment_reader";
  const Bytes lh5Set = SetStream(files, TCompressionMethod::coLZH5);
  WriteSeed(sets, "one-segment.set", SegmentSeed(0, 0, 0, lh5Set));
  WriteSeed(sets, "three-segments.set", SegmentSeed(2, 30, 200, lh5Set));
  WriteSeed(sets, "out-of-order.set", SegmentSeed(0x81, 100, 0, lh5Set));
  WriteSeed(sets, "lzh.set", SegmentSeed(1, 61, 0, SetStream(files, TCompressionMethod::coLZH)));

  const fs::path indexes = corpus / "fuzz_setup_index";
  Bytes segment(segment::kSegIdHeaderSize);
  segment::TSegIdHeader{segment::kSegIdTag, 1}.Encode(segment.data());
  segment.insert(segment.end(), lh5Set.begin(), lh5Set.end());
  WriteSeed(indexes, "folder-form.exe", SetupFile(false, installCfg, finstallCfg, segment));
  WriteSeed(indexes, "one-file.exe", SetupFile(true, installCfg, finstallCfg, segment));

  const fs::path signatures = corpus / "fuzz_program_signature";
  const std::string program = support::MinimalProgram();
  WriteSeed(signatures, "unsigned.exe", Bytes(program.begin(), program.end()));
  WriteSeed(signatures, "no-pkcs7.exe", ProgramWithTable("a table that holds no signature"));
  WriteSeed(signatures, "oversized-table.exe", ProgramWithTable("a table of 4 GB in a file of 1 KB", 0xFFFFFFFF));

  const fs::path profiles = corpus / "fuzz_profile_reader";
  platform::emulated::ProfileText written("");
  written.Set("Setup Screen", "Text Line 1", "Tolvane Notes");
  written.Set("Setup Screen", "Text Line 2", "\"  quoted  \"");
  written.Set("Options", "Launch", "notes.exe");
  written.Set("setup screen", "TEXT LINE 1", "Replaced");
  WriteSeed(profiles, "written.ini", BytesOf(written.Bytes()));
  WriteSeed(profiles, "install.cfg", installCfg);
  WriteSeed(profiles, "tolvsamp-lf.ini", BytesOf(WithLineEnds(TextOf(iniFile), "\n")));

  const fs::path lists = corpus / "fuzz_finstall_reader";
  WriteSeed(lists, "finstall.cfg", finstallCfg);
  WriteSeed(lists, "finstall-crlf.cfg", BytesOf(WithLineEnds(TextOf(finstallCfg), "\r\n")));
  WriteSeed(lists, "finstall-cr.cfg", BytesOf(WithLineEnds(TextOf(finstallCfg), "\r")));
  return 0;
}
