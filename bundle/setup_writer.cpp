/*
 * Builds the two setup files from a program image: ReadBareProgram cuts the file at the layout's
 * image end and clears its signing fields, while ReadWholeProgram keeps every byte. Both writers
 * start from a PartIndex made by IndexFor from the program's layout. They write the program, add
 * one SHA-256 record per part, and end with WriteIndex. The folder form only hashes the files
 * beside it. The one-file form patches the program's signing fields in its copy and copies each
 * part into the target behind it.
 */
#include "bundle/setup_writer.h"

#include <vector>

#include "bundle/part_sum.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/stream.h"

namespace bundle {
namespace {

// Missing or unreadable files raise EFOpenError instead of giving an empty image.
std::string ReadAll(const std::string& path) {
  std::optional<std::string> bytes = platform::ReadFileBytes(path);
  if (!bytes) throw platform::EFOpenError(path);
  return *bytes;
}

// The layout is parsed from an in-memory copy of the bytes, so the caller's string is left
// untouched.
std::optional<ProgramLayout> LayoutOf(const std::string& bytes) {
  platform::TMemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return ReadProgramLayout(stream);
}

// The patches are applied at base offset 0 over the whole buffer, so their offsets count from the
// start of the program.
void Patch(std::string& bytes, const std::vector<FilePatch>& patches) {
  ApplyPatches(patches, 0, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
}

// The record of the file at path as part name, copied to out (at its
// position) when given.
PartRecord RecordOf(const std::string& path, const std::string& name, platform::TStream* out) {
  // With out null the part is only hashed and recorded as Beside at offset 0. Otherwise its offset
  // is out's position before SumStream copies it in while hashing.
  platform::TFileStream in(path, platform::OpenMode::ReadDenyWrite);
  PartRecord part{name, out ? PartPlace::InFile : PartPlace::Beside, out ? out->Position() : 0, 0, {}};
  const PartSum sum = SumStream(in, out);
  part.size = sum.size;
  part.sha256 = sum.sha256;
  return part;
}

platform::Sha256Digest DigestOf(const std::string& bytes) {
  platform::Sha256 hash;
  hash.Update(bytes.data(), bytes.size());
  return hash.Finish();
}

PartIndex IndexFor(const ProgramImage& program) {
  PartIndex index;
  // These fields come from the layout as passed, so in WriteOneFile the index keeps the signed
  // values even though the written header has them cleared.
  index.programSize = static_cast<int64_t>(program.bytes.size());
  index.programChecksum = program.layout.checksum;
  index.programCertificateOffset = program.layout.certificateOffset;
  index.programCertificateSize = program.layout.certificateSize;
  return index;
}

void WriteIndex(platform::TStream& out, PartIndex& index) {
  // indexOffset is set before EncodeIndex, so the encoded index holds the offset at which it
  // starts.
  index.indexOffset = out.Position();
  const std::string bytes = EncodeIndex(index);
  out.WriteBuffer(bytes.data(), bytes.size());
}

}  // namespace

std::optional<ProgramImage> ReadBareProgram(const std::string& path) {
  std::string bytes = ReadAll(path);
  std::optional<ProgramLayout> layout = LayoutOf(bytes);
  // A layout that claims an image end past the file's end gives nullopt rather than a short image.
  if (!layout || layout->imageEnd > static_cast<int64_t>(bytes.size())) return std::nullopt;
  // Dropping everything past imageEnd removes any index or payload appended by an earlier run.
  bytes.resize(static_cast<size_t>(layout->imageEnd));
  if (layout->Signed()) {
    Patch(bytes, SigningFieldPatches(*layout, 0, 0, 0));
    // These three layout fields are zeroed to match the patched header bytes, so IndexFor later
    // records an unsigned program.
    layout->checksum = layout->certificateOffset = layout->certificateSize = 0;
  }
  return ProgramImage{std::move(bytes), *layout};
}

ProgramImage ReadWholeProgram(const std::string& path) {
  std::string bytes = ReadAll(path);
  std::optional<ProgramLayout> layout = LayoutOf(bytes);
  if (!layout) throw platform::Exception("Not a Windows program: " + path);
  return ProgramImage{std::move(bytes), *layout};
}

void WriteFolderProgram(const ProgramImage& program, const std::string& folder, const std::vector<std::string>& names,
                        const std::string& target) {
  PartIndex index = IndexFor(program);
  // folder is joined to name as is, so it must already end in a backslash.
  for (const std::string& name : names) index.parts.push_back(RecordOf(folder + name, name, nullptr));
  platform::TFileStream out(target, platform::OpenMode::Create);
  out.WriteBuffer(program.bytes.data(), program.bytes.size());
  WriteIndex(out, index);
}

void WriteOneFile(const ProgramImage& program, const std::vector<std::pair<std::string, std::string>>& parts,
                  const std::string& target) {
  PartIndex index = IndexFor(program);
  // The program part covers offsets 0 to programSize and holds the digest of the program bytes as
  // given. For a signed program that is the signed form, not the patched head written below.
  index.parts.push_back({kProgramPartName, PartPlace::InFile, 0, index.programSize, DigestOf(program.bytes)});
  std::string head = program.bytes;
  // A signed program's checksum is written as 0, while an unsigned one keeps its own checksum. The
  // certificate fields are 0 in both cases.
  Patch(head, SigningFieldPatches(program.layout, program.layout.Signed() ? 0 : program.layout.checksum, 0, 0));
  platform::TFileStream out(target, platform::OpenMode::Create);
  out.WriteBuffer(head.data(), head.size());
  // Parts are recorded in the order given, each at the file position where its copy begins.
  for (const auto& [name, path] : parts) index.parts.push_back(RecordOf(path, name, &out));
  WriteIndex(out, index);
}

}  // namespace bundle
