#include "compress/archive_writer.h"

#include <limits>

#include "platform/files.h"

namespace compress {

namespace {

constexpr int64_t kLargestSize = std::numeric_limits<int32_t>::max();

void CheckWritable(const std::string& name, int64_t size) {
  if (name.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max()))
    throw platform::Exception("Entry name too long: " + name);
  if (size > kLargestSize) throw platform::Exception("File too large for an archive: " + name);
}

// Compresses size bytes of data (from its position) into out (at its
// position) in method, or stores them where that does not shrink them: the
// stored copy is as long as the source, so it covers the failed attempt.
// Gives the compressed size, the method used in method and the sum of the
// source bytes in sum.
int32_t EncodeInto(TCompress& engine, platform::TStream& out, platform::TStream& data, int32_t size,
                   TCompressionMethod& method, uint32_t& sum) {
  const int64_t sourceStart = data.Position();
  const int64_t outStart = out.Position();
  auto encode = [&] {
    int32_t written = engine.RunCodec(out, data, false, CodecDirection::Compress, method, 0, size, sum);
    if (data.Position() != sourceStart + size)
      throw platform::Exception("Compression stopped before the end of the data");
    return written;
  };
  try {
    return encode();
  } catch (const EUnableToCompress&) {
    method = TCompressionMethod::coNone;
    out.SetPosition(outStart);
    data.SetPosition(sourceStart);
    return encode();
  }
}

}  // namespace

EncodedEntry EncodeEntry(std::vector<uint8_t> source, TCompressionMethod method, int32_t key,
                         int32_t lockState) {
  TCompress engine;
  engine.Key = lockState == 2 ? key : 0;  // as the writer scrambles
  EncodedEntry encoded;
  encoded.method = method;
  encoded.expandedSize = static_cast<int32_t>(source.size());
  platform::TMemoryStream in(std::move(source)), out;
  out.Bytes().reserve(static_cast<size_t>(encoded.expandedSize));
  const int32_t written = EncodeInto(engine, out, in, encoded.expandedSize, encoded.method, encoded.sum);
  encoded.data = std::move(out.Bytes());
  encoded.data.resize(static_cast<size_t>(written));
  return encoded;
}

TArchiveWriter::TArchiveWriter(platform::TStream& out, TCompressionMethod method, int32_t key,
                               int32_t lockState)
    : out_(out), method_(method), key_(key), lockState_(lockState),
      headerPosition_(out.Position()) {
  if (method == TCompressionMethod::coCustom || static_cast<uint8_t>(method) > 4)
    throw platform::Exception("The archive writer has no codec for this method");
  if (lockState < 0 || lockState > 2 || (lockState > 0 && key == 0))
    throw EInvalidKey();
  // Only a LockState 2 entry is scrambled, and the frame scrambles whenever Key is set.
  engine_.Key = lockState == 2 ? key : 0;
  WriteHeader(0);
}

void TArchiveWriter::WriteHeader(int32_t totalSize) {
  const int32_t runKey = engine_.Key;
  engine_.Key = lockState_ > 0 ? key_ : 0;  // the header's LockState follows the key
  uint8_t header[kCompressedHeaderSize];
  engine_.BuildHeader(header, MethodID(method_), kArchiveTypeMulti, totalSize);
  engine_.Key = runKey;
  out_.SetPosition(headerPosition_);
  out_.WriteBuffer(header, sizeof header);
}

EntryRecord TArchiveWriter::StartRecord(const std::string& name, int64_t size, uint32_t fileDate,
                                        uint16_t attributes) const {
  CheckWritable(name, size);
  if (totalSize_ + size > kLargestSize) throw platform::Exception("Archive too large: " + name);
  EntryRecord record;
  record.NameLength = static_cast<int16_t>(name.size());
  record.FileDate = fileDate;
  record.Attributes = attributes;
  record.ExpandedSize = static_cast<int32_t>(size);
  record.LockState = lockState_;
  return record;
}

void TArchiveWriter::FinishRecord(EntryRecord& record, TCompressionMethod method, uint32_t sum) const {
  record.Method = static_cast<uint8_t>(method);
  record.Checksum = sum + (lockState_ > 0 ? static_cast<uint32_t>(key_) : 0);
}

void TArchiveWriter::AddStream(const std::string& name, platform::TStream& data,
                               uint32_t fileDate, uint16_t attributes) {
  EntryRecord record = StartRecord(name, data.Size() - data.Position(), fileDate, attributes);
  const int64_t recordPosition = out_.Position();
  uint8_t bytes[kEntryRecordSize] = {};
  out_.WriteBuffer(bytes, sizeof bytes);  // filled in once the data is written
  out_.WriteBuffer(name.data(), name.size());
  const int64_t dataStart = out_.Position();

  TCompressionMethod method = method_;
  uint32_t sum = 0;
  record.CompressedSize = EncodeInto(engine_, out_, data, record.ExpandedSize, method, sum);
  FinishRecord(record, method, sum);

  record.Encode(bytes);
  out_.SetPosition(recordPosition);
  out_.WriteBuffer(bytes, sizeof bytes);
  out_.SetPosition(dataStart + record.CompressedSize);
  totalSize_ += record.ExpandedSize;
}

void TArchiveWriter::AddEncoded(const std::string& name, const EncodedEntry& encoded, uint32_t fileDate,
                                uint16_t attributes) {
  EntryRecord record = StartRecord(name, encoded.expandedSize, fileDate, attributes);
  record.CompressedSize = static_cast<int32_t>(encoded.data.size());
  FinishRecord(record, encoded.method, encoded.sum);
  uint8_t bytes[kEntryRecordSize];
  record.Encode(bytes);
  out_.WriteBuffer(bytes, sizeof bytes);
  out_.WriteBuffer(name.data(), name.size());
  out_.WriteBuffer(encoded.data.data(), encoded.data.size());
  totalSize_ += record.ExpandedSize;
}

void TArchiveWriter::AddFile(const std::string& name, const std::string& path, const EncodedEntry* encoded) {
  platform::TFileStream file(path, platform::OpenMode::ReadDenyWrite);
  const uint32_t attributes = platform::ReadAttributes(path) & ~platform::kAttrDirectory;
  const uint32_t fileDate = file.Handle().LastWriteDosTime();
  if (encoded) {
    AddEncoded(name, *encoded, fileDate, static_cast<uint16_t>(attributes));
  } else {
    AddStream(name, file, fileDate, static_cast<uint16_t>(attributes));
  }
}

void TArchiveWriter::Finish() {
  const int64_t end = out_.Position();
  WriteHeader(static_cast<int32_t>(totalSize_));
  out_.SetPosition(end);
}

}  // namespace compress
