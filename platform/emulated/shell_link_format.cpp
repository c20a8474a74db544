/*
 * Writes and reads the bytes of a shell link. EncodeShellLink lays down the header, then the block
 * built by LinkInfo, then the counted strings in flag order, then a zero terminal block.
 * DecodeShellLink walks the same layout with a Reader, which keeps a position and a failure flag
 * that never resets, so a cut-short input is caught by one ok() check. ReadLinkInfoTarget reads
 * the LinkInfo header through a copy of the reader, then skips the whole block and reads the path
 * strings by absolute offset.
 */
#include "platform/emulated/shell_link_format.h"

#include <algorithm>
#include <vector>

#include "platform/code_page.h"
#include "platform/little_endian.h"

namespace platform::emulated {
namespace {

constexpr uint32_t kHeaderSize = 0x4C;
// LinkCLSID 00021401-0000-0000-C000-000000000046 in its stored byte order.
constexpr unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// LinkFlags.
constexpr uint32_t kHasLinkTargetIdList = 0x01;
constexpr uint32_t kHasLinkInfo = 0x02;
constexpr uint32_t kHasName = 0x04;
// Never written; only read, and used as the target when LinkInfo yields none.
constexpr uint32_t kHasRelativePath = 0x08;
constexpr uint32_t kHasWorkingDir = 0x10;
constexpr uint32_t kHasArguments = 0x20;
constexpr uint32_t kHasIconLocation = 0x40;
constexpr uint32_t kIsUnicode = 0x80;

constexpr uint32_t kVolumeIdAndLocalBasePath = 0x01;
constexpr uint32_t kLinkInfoHeaderSize = 0x1C;
// A header this long also holds the offsets of the Unicode paths.
constexpr uint32_t kLinkInfoUnicodeHeaderSize = 0x24;
constexpr uint32_t kDriveFixed = 3;

// The show commands a link may hold; any other is stored as normal.
constexpr int kLinkShowNormal = 1, kLinkShowMaximized = 3, kLinkShowMinNoActive = 7;

void Put16(std::string& out, uint32_t value) { AppendLittleEndian(out, value, 2); }
void Put32(std::string& out, uint32_t value) { AppendLittleEndian(out, value, 4); }

// A StringData entry: a 16-bit count of UTF-16 units and the units.
void PutCountedString(std::string& out, const std::string& text) {
  std::string units = Utf16LeFromUtf8(text);
  // The count field is 16 bits, so a longer text is cut to 65535 units.
  units.resize(std::min<size_t>(units.size(), 2 * 0xFFFF));
  Put16(out, static_cast<uint32_t>(units.size() / 2));
  out += units;
}

// The target as a local base path, in the ANSI code page for older readers
// and in UTF-16, which holds any path.
std::string LinkInfo(const std::string& target) {
  std::string volume;
  Put32(volume, 0x11);  // VolumeIDSize: 16 bytes of fields and an empty label
  Put32(volume, kDriveFixed);
  Put32(volume, 0);     // DriveSerialNumber
  Put32(volume, 0x10);  // VolumeLabelOffset
  volume += '\0';

  const std::string ansiTarget = AnsiFromUtf8(target);
  const std::string wideTarget = Utf16LeFromUtf8(target);
  // All offsets count from the start of LinkInfo. For target "C:\a" (4 ANSI bytes, 8 UTF-16
  // bytes): volume 36, base path 36+17=53, suffix 53+4+1=58, wide base path 59, wide suffix
  // 59+8+2=69, size 71.
  const uint32_t volumeOffset = kLinkInfoUnicodeHeaderSize;
  const uint32_t basePathOffset = volumeOffset + static_cast<uint32_t>(volume.size());
  const uint32_t suffixOffset = basePathOffset + static_cast<uint32_t>(ansiTarget.size()) + 1;
  const uint32_t wideBasePathOffset = suffixOffset + 1;
  const uint32_t wideSuffixOffset = wideBasePathOffset + static_cast<uint32_t>(wideTarget.size()) + 2;
  const uint32_t size = wideSuffixOffset + 2;
  std::string info;
  Put32(info, size);
  Put32(info, kLinkInfoUnicodeHeaderSize);
  Put32(info, kVolumeIdAndLocalBasePath);
  Put32(info, volumeOffset);
  Put32(info, basePathOffset);
  Put32(info, 0);  // CommonNetworkRelativeLinkOffset
  Put32(info, suffixOffset);
  Put32(info, wideBasePathOffset);
  Put32(info, wideSuffixOffset);
  info += volume;
  info += ansiTarget;
  info += '\0';
  info += '\0';  // an empty CommonPathSuffix
  info += wideTarget;
  info.append(2, '\0');
  info.append(2, '\0');  // an empty Unicode CommonPathSuffix
  return info;
}

int StoredShowCommand(int showCommand) {
  // Any other value, e.g. 2, is stored as 1.
  return showCommand == kLinkShowMaximized || showCommand == kLinkShowMinNoActive ? showCommand : kLinkShowNormal;
}

// Reads little-endian fields from a byte view; once a Take runs past the end, ok_ stays false and
// every later Take returns empty, so a caller reads a whole structure and checks ok() once.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  size_t position() const { return position_; }
  uint32_t Get16() { return Get(2); }
  uint32_t Get32() { return Get(4); }
  std::string_view Take(size_t count) {
    // The comparison subtracts instead of adding position_ and count, so a huge count cannot wrap
    // around.
    if (!ok_ || count > bytes_.size() - position_) {
      ok_ = false;
      return {};
    }
    std::string_view out = bytes_.substr(position_, count);
    position_ += count;
    return out;
  }
  // A zero-terminated string in the ANSI code page starting at an absolute
  // offset, as UTF-8.
  std::string CString(size_t offset) const {
    // An offset past the end gives "", and a string without a terminator runs to the end of the
    // bytes.
    if (offset >= bytes_.size()) return "";
    std::string_view rest = bytes_.substr(offset);
    return Utf8FromAnsi(rest.substr(0, rest.find('\0')));
  }
  // A UTF-16 string ending in a zero unit at an absolute offset, as UTF-8.
  std::string WideCString(size_t offset) const {
    // Steps in 2-byte units from offset and stops at a zero unit or when fewer than two bytes
    // remain; an offset at or past the end gives "".
    size_t end = offset;
    while (end + 1 < bytes_.size() && (bytes_[end] != '\0' || bytes_[end + 1] != '\0')) end += 2;
    return offset < end ? Utf8FromUtf16Le(bytes_.substr(offset, end - offset)) : "";
  }

 private:
  uint32_t Get(size_t count) {
    std::string_view field = Take(count);
    return GetLittleEndian(reinterpret_cast<const uint8_t*>(field.data()), field.size());
  }

  std::string_view bytes_;
  size_t position_ = 0;
  bool ok_ = true;
};

std::string ReadCountedString(Reader& reader, bool unicode) {
  uint32_t count = reader.Get16();
  // For UTF-16 the count is in units of two bytes, for ANSI in bytes.
  std::string_view raw = reader.Take(unicode ? count * 2 : count);
  return unicode ? Utf8FromUtf16Le(raw) : Utf8FromAnsi(raw);
}

std::optional<std::string> ReadLinkInfoTarget(Reader& reader) {
  const size_t start = reader.position();
  // A copy reads the header ahead while reader still stands at the block's start, which the
  // absolute offsets below need.
  Reader info = reader;
  uint32_t size = info.Get32();
  uint32_t headerSize = info.Get32();
  uint32_t flags = info.Get32();
  info.Get32();  // VolumeIDOffset
  uint32_t basePathOffset = info.Get32();
  info.Get32();  // CommonNetworkRelativeLinkOffset
  uint32_t suffixOffset = info.Get32();
  // A header of at least 0x24 bytes carries the two Unicode offsets after the ANSI ones.
  const bool unicode = headerSize >= kLinkInfoUnicodeHeaderSize;
  uint32_t wideBasePathOffset = unicode ? info.Get32() : 0;
  uint32_t wideSuffixOffset = unicode ? info.Get32() : 0;
  // A block smaller than its own fixed header is rejected.
  if (!info.ok() || size < kLinkInfoHeaderSize) return std::nullopt;
  reader.Take(size);
  if (!reader.ok()) return std::nullopt;
  // Without a local base path the target is empty, and DecodeShellLink then falls back to the
  // relative path.
  if (!(flags & kVolumeIdAndLocalBasePath)) return std::string();
  // The target is the base path followed by the suffix, both located from the block's start.
  if (unicode) return reader.WideCString(start + wideBasePathOffset) + reader.WideCString(start + wideSuffixOffset);
  return reader.CString(start + basePathOffset) + reader.CString(start + suffixOffset);
}

}  // namespace

std::string EncodeShellLink(const ShellLink& link, const LinkTargetFacts& facts) {
  // LinkInfo and Unicode are always set; no ID list or relative path is ever written.
  uint32_t flags = kHasLinkInfo | kIsUnicode;
  if (!link.description.empty()) flags |= kHasName;
  if (!link.workingFolder.empty()) flags |= kHasWorkingDir;
  if (!link.arguments.empty()) flags |= kHasArguments;
  if (!link.iconPath.empty()) flags |= kHasIconLocation;

  std::string out;
  Put32(out, kHeaderSize);
  out.append(reinterpret_cast<const char*>(kLinkClsid), sizeof kLinkClsid);
  Put32(out, flags);
  Put32(out, facts.attributes);
  out.append(24, '\0');  // creation, access and write times: not recorded
  Put32(out, facts.size);
  // A negative index is stored as its two's complement, and decoding casts it back to int32_t.
  Put32(out, static_cast<uint32_t>(link.iconIndex));
  Put32(out, static_cast<uint32_t>(StoredShowCommand(link.showCommand)));
  out.append(2 + 2 + 4 + 4, '\0');  // HotKey and the reserved fields

  out += LinkInfo(link.target);
  // This order (name, working folder, arguments, icon location) must match the order
  // DecodeShellLink reads them in.
  if (flags & kHasName) PutCountedString(out, link.description);
  if (flags & kHasWorkingDir) PutCountedString(out, link.workingFolder);
  if (flags & kHasArguments) PutCountedString(out, link.arguments);
  if (flags & kHasIconLocation) PutCountedString(out, link.iconPath);
  Put32(out, 0);  // TerminalBlock
  return out;
}

std::optional<ShellLink> DecodeShellLink(std::string_view bytes) {
  Reader reader(bytes);
  // On input under 20 bytes Take returns an empty view, which cannot equal the 16-byte CLSID, so
  // it is rejected here.
  if (reader.Get32() != kHeaderSize || reader.Take(16) != std::string_view(reinterpret_cast<const char*>(kLinkClsid), 16))
    return std::nullopt;
  ShellLink link;
  uint32_t flags = reader.Get32();
  // The target facts written by the encoder are skipped and not returned.
  reader.Take(4 + 24 + 4);  // attributes, times, size
  link.iconIndex = static_cast<int32_t>(reader.Get32());
  link.showCommand = static_cast<int>(reader.Get32());
  // HotKey and the reserved fields, 2+2+4+4 bytes.
  reader.Take(12);
  // An ID list is skipped by its 16-bit size prefix.
  if (flags & kHasLinkTargetIdList) reader.Take(reader.Get16());
  if (flags & kHasLinkInfo) {
    auto target = ReadLinkInfoTarget(reader);
    // A malformed LinkInfo fails the whole decode.
    if (!target) return std::nullopt;
    link.target = *target;
  }
  const bool unicode = flags & kIsUnicode;
  if (flags & kHasName) link.description = ReadCountedString(reader, unicode);
  std::string relativePath;
  if (flags & kHasRelativePath) relativePath = ReadCountedString(reader, unicode);
  if (flags & kHasWorkingDir) link.workingFolder = ReadCountedString(reader, unicode);
  if (flags & kHasArguments) link.arguments = ReadCountedString(reader, unicode);
  if (flags & kHasIconLocation) link.iconPath = ReadCountedString(reader, unicode);
  // One check covers every read above, since the reader's failure never resets.
  if (!reader.ok()) return std::nullopt;
  // The relative path counts only when LinkInfo gave no target.
  if (link.target.empty()) link.target = relativePath;
  return link;
}

}  // namespace platform::emulated
