/*
 * Writes multi-file archives in the layout that TCompress reads back. A TArchiveWriter puts a
 * placeholder header at the stream's position when it is built, appends one entry per AddStream,
 * AddEncoded or AddFile call, and rewrites the header with the final TotalSize in Finish. Calls
 * must follow that order: until Finish runs, the header's TotalSize stays 0 and
 * ExpandArchiveStream then accepts only empty entries. EncodeEntry compresses a buffer ahead of
 * time into an EncodedEntry that AddEncoded or AddFile can write unchanged. DosDateTimeOfUnixTime
 * turns a Unix time into the packed FileDate form.
 */
#include "compress/archive_writer.h"

#include <limits>

#include "platform/code_page.h"
#include "platform/files.h"

namespace compress {

namespace {

constexpr int64_t kLargestSize = std::numeric_limits<int32_t>::max();

// Names must fit NameLength's int16 and sizes must fit the record's int32 fields.
void CheckWritable(const std::string& name, int64_t size) {
  if (name.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max()))
    throw platform::Exception("Entry name too long: " + name);
  if (size > kLargestSize) throw platform::Exception("File too large for an archive: " + name);
}

// Days since 1970-01-01 to a civil year, month (1-12) and day (1-31), by
// the proleptic Gregorian calendar.
void CivilFromDays(int64_t days, int64_t& year, int& month, int& day) {
  // The day count is shifted to an epoch starting on March 1, so the leap day falls at the end of
  // each year. For example, days 0 becomes 719468: era 4, day of era 135080, year of era 369, day
  // of year 306, shifted month 10, which gives day 1, month 1 and year 1970.
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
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
    // Running the codec with Compress, the sum covers the source bytes.
    int32_t written = engine.RunCodec(out, data, false, CodecDirection::Compress, method, 0, size, sum);
    // A codec that stops short would leave a record whose ExpandedSize disagrees with its data, so
    // it is treated as an error.
    if (data.Position() != sourceStart + size)
      throw platform::Exception("Compression stopped before the end of the data");
    return written;
  };
  try {
    // Only EUnableToCompress falls back to storing. Any other failure passes on to the caller.
    return encode();
  } catch (const EUnableToCompress&) {
    method = TCompressionMethod::coNone;
    // Both streams are rewound so that the stored copy replaces the failed attempt at the same
    // output offset.
    out.SetPosition(outStart);
    data.SetPosition(sourceStart);
    return encode();
  }
}

}  // namespace

uint32_t DosDateTimeOfUnixTime(int64_t seconds) {
  // DOS dates count years from 1980 in 7 bits, so times outside 1980 to 2107 are clamped to these
  // two ends.
  constexpr uint32_t kFirst = (0u << 25) | (1u << 21) | (1u << 16);                        // 1980-01-01 00:00:00
  constexpr uint32_t kLast = (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;  // 2107-12-31 23:59:58
  // Rounding negative seconds toward minus infinity keeps second within 0 to 86399. For example,
  // -1 gives days -1 and second 86399, which is 23:59:58, but the year 1969 then clamps to kFirst.
  const int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  const int64_t second = seconds - days * 86400;
  int64_t year = 0;
  int month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  if (year < 1980) return kFirst;
  if (year > 2107) return kLast;
  return static_cast<uint32_t>(year - 1980) << 25 | static_cast<uint32_t>(month) << 21 |
         static_cast<uint32_t>(day) << 16 | static_cast<uint32_t>(second / 3600) << 11 |
         static_cast<uint32_t>(second / 60 % 60) << 5 | static_cast<uint32_t>(second % 60 / 2);
}

EncodedEntry EncodeEntry(std::vector<uint8_t> source, TCompressionMethod method, int32_t key,
                         int32_t lockState) {
  TCompress engine;
  // Only LockState 2 data is scrambled, so precomputed data matches what AddStream would write.
  engine.Key = lockState == 2 ? key : 0;  // as the writer scrambles
  EncodedEntry encoded;
  encoded.method = method;
  encoded.expandedSize = static_cast<int32_t>(source.size());
  platform::TMemoryStream in(std::move(source)), out;
  // Reserving the expanded size avoids regrowing the buffer in the usual case, where the output is
  // no larger than the input.
  out.Bytes().reserve(static_cast<size_t>(encoded.expandedSize));
  const int32_t written = EncodeInto(engine, out, in, encoded.expandedSize, encoded.method, encoded.sum);
  encoded.data = std::move(out.Bytes());
  // The buffer is cut to the bytes of the final codec run, dropping any tail the memory stream
  // holds beyond them.
  encoded.data.resize(static_cast<size_t>(written));
  return encoded;
}

TArchiveWriter::TArchiveWriter(platform::TStream& out, TCompressionMethod method, int32_t key,
                               int32_t lockState)
    : out_(out), method_(method), key_(key), lockState_(lockState),
      headerPosition_(out.Position()) {
  // coCustom, and any ordinal past coLZH5, has no built-in codec to write with.
  if (method == TCompressionMethod::coCustom || static_cast<uint8_t>(method) > 4)
    throw platform::Exception("The archive writer has no codec for this method");
  // LockState must be 0, 1 or 2, and states 1 and 2 need a nonzero key because it goes into every
  // checksum.
  if (lockState < 0 || lockState > 2 || (lockState > 0 && key == 0))
    throw EInvalidKey();
  // Only a LockState 2 entry is scrambled, and the frame scrambles whenever Key is set.
  engine_.Key = lockState == 2 ? key : 0;
  WriteHeader(0);
}

void TArchiveWriter::WriteHeader(int32_t totalSize) {
  // BuildHeader reads the header's LockState from Key, so Key is switched to key_ for any locked
  // writer and then set back. The codec's scrambling key is left as it was.
  const int32_t runKey = engine_.Key;
  engine_.Key = lockState_ > 0 ? key_ : 0;  // the header's LockState follows the key
  uint8_t header[kCompressedHeaderSize];
  engine_.BuildHeader(header, MethodID(method_), kArchiveTypeMulti, totalSize);
  engine_.Key = runKey;
  // The header is always written at the position recorded when the writer was built, however far
  // the stream has moved since.
  out_.SetPosition(headerPosition_);
  out_.WriteBuffer(header, sizeof header);
}

EntryRecord TArchiveWriter::StartRecord(const std::string& name, int64_t size, uint32_t fileDate,
                                        uint16_t attributes) const {
  CheckWritable(name, size);
  // The running total must stay within int32, since it becomes the header's TotalSize.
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
  // For a locked entry the key is added with unsigned wraparound. For example, sum 100 and key 5
  // store 105.
  record.Checksum = sum + (lockState_ > 0 ? static_cast<uint32_t>(key_) : 0);
}

std::string TArchiveWriter::StoredName(const std::string& name) const {
  // The name is converted to the writer's code page, and one that the code page cannot represent
  // throws instead of being stored changed.
  std::optional<std::string> stored = platform::TextInCodePage(name, nameCodePage_);
  if (!stored)
    throw platform::Exception("Code page " + std::to_string(nameCodePage_) + " cannot hold the entry name: " + name);
  return *stored;
}

void TArchiveWriter::AddStream(const std::string& utf8Name, platform::TStream& data,
                               uint32_t fileDate, uint16_t attributes) {
  const std::string name = StoredName(utf8Name);
  // The entry holds whatever data has from its current position to its end.
  EntryRecord record = StartRecord(name, data.Size() - data.Position(), fileDate, attributes);
  const int64_t recordPosition = out_.Position();
  uint8_t bytes[kEntryRecordSize] = {};
  out_.WriteBuffer(bytes, sizeof bytes);  // filled in once the data is written
  out_.WriteBuffer(name.data(), name.size());
  const int64_t dataStart = out_.Position();

  TCompressionMethod method = method_;
  uint32_t sum = 0;
  // method may fall back to coNone here, and FinishRecord stores the method actually used.
  record.CompressedSize = EncodeInto(engine_, out_, data, record.ExpandedSize, method, sum);
  FinishRecord(record, method, sum);

  record.Encode(bytes);
  out_.SetPosition(recordPosition);
  out_.WriteBuffer(bytes, sizeof bytes);
  // The record is rewritten in place, then the stream returns to the end of the data so the next
  // entry follows it.
  out_.SetPosition(dataStart + record.CompressedSize);
  totalSize_ += record.ExpandedSize;
}

void TArchiveWriter::AddEncoded(const std::string& utf8Name, const EncodedEntry& encoded, uint32_t fileDate,
                                uint16_t attributes) {
  const std::string name = StoredName(utf8Name);
  EntryRecord record = StartRecord(name, encoded.expandedSize, fileDate, attributes);
  // The sizes are known in advance, so the record, name and data are written in one pass with no
  // placeholder.
  record.CompressedSize = static_cast<int32_t>(encoded.data.size());
  FinishRecord(record, encoded.method, encoded.sum);
  uint8_t bytes[kEntryRecordSize];
  record.Encode(bytes);
  out_.WriteBuffer(bytes, sizeof bytes);
  out_.WriteBuffer(name.data(), name.size());
  out_.WriteBuffer(encoded.data.data(), encoded.data.size());
  totalSize_ += record.ExpandedSize;
}

void TArchiveWriter::AddFile(const std::string& name, const std::string& path, std::optional<uint32_t> fileDate,
                             const EncodedEntry* encoded) {
  platform::TFileStream file(path, platform::OpenMode::ReadDenyWrite);
  // The directory bit is masked off, so an expanded entry is never marked as a folder.
  const uint16_t attributes = static_cast<uint16_t>(platform::ReadAttributes(path) & ~platform::kAttrDirectory);
  // When no date is given, the file's own last-write time is used.
  const uint32_t date = fileDate.value_or(file.Handle().LastWriteDosTime());
  if (encoded) {
    AddEncoded(name, *encoded, date, attributes);
  } else {
    AddStream(name, file, date, attributes);
  }
}

void TArchiveWriter::Finish() {
  const int64_t end = out_.Position();
  // The total is final only here. Returning to the end afterwards leaves the stream just past the
  // last entry.
  WriteHeader(static_cast<int32_t>(totalSize_));
  out_.SetPosition(end);
}

}  // namespace compress
