// Profile files on the emulated platform: real INI text files, read through a
// one-file cache that is checked against the file's identity and time.
#include "platform/profile.h"

#include <sys/stat.h>

#include <optional>

#include "platform/code_page.h"
#include "platform/emulated/change_gate.h"
#include "platform/emulated/profile_text.h"
#include "platform/emulated/sandbox.h"
#include "platform/files.h"

namespace platform {
namespace {

using emulated::ProfileText;

// A bare file name lives in the Windows folder.
std::string ProfilePath(const std::string& file) {
  if (file.find_first_of("\\/:") != std::string::npos) return file;
  return WindowsFolder() + "\\" + file;
}

struct Stamp {
  std::string host;
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified;

  bool operator==(const Stamp& other) const {
    return host == other.host && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

std::optional<Stamp> StampOf(const std::string& path) {
  auto host = emulated::HostPath(path);
  struct stat info;
  if (!host || stat(host->c_str(), &info) != 0) return std::nullopt;
  return Stamp{*host, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// How a file's text is stored, as Windows' wide profile functions tell it:
// a file that starts with the UTF-16 byte-order mark stays UTF-16, one with
// the UTF-8 mark UTF-8, and any other is in the ANSI code page.
enum class Encoding { Ansi, Utf16, Utf8 };

struct DecodedText {
  Encoding encoding;
  std::string text;  // UTF-8
};

DecodedText Decode(std::string_view bytes) {
  if (bytes.substr(0, kUtf16LeMark.size()) == kUtf16LeMark)
    return {Encoding::Utf16, Utf8FromUtf16Le(bytes.substr(kUtf16LeMark.size()))};
  if (StartsWithUtf8Mark(bytes)) return {Encoding::Utf8, std::string(bytes.substr(kUtf8Mark.size()))};
  return {Encoding::Ansi, Utf8FromAnsi(bytes)};
}

std::string Encode(Encoding encoding, const std::string& text) {
  switch (encoding) {
    case Encoding::Utf16:
      return std::string(kUtf16LeMark) + Utf16LeFromUtf8(text);
    case Encoding::Utf8:
      return std::string(kUtf8Mark) + text;
    case Encoding::Ansi:
      break;
  }
  return AnsiFromUtf8(text);
}

struct CachedText {
  Stamp stamp;
  Encoding encoding;
  ProfileText text;
};

std::optional<CachedText>& Cache() {
  static std::optional<CachedText> cache;
  return cache;
}

// The file's text; an empty text when it is missing or unreadable.
const ProfileText& Load(const std::string& path) {
  static const ProfileText empty("");
  auto stamp = StampOf(path);
  if (!stamp) return empty;
  if (Cache() && Cache()->stamp == *stamp) return Cache()->text;
  auto bytes = ReadFileBytes(path);
  if (!bytes) return empty;
  DecodedText decoded = Decode(*bytes);
  Cache().emplace(CachedText{*stamp, decoded.encoding, ProfileText(decoded.text)});
  return Cache()->text;
}

std::string TrimmedRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

std::string Truncated(std::string text) {
  if (text.size() >= kProfileValueBuffer) text.resize(kProfileValueBuffer - 1);
  return text;
}

// Changes the file's text with edit and writes it back; false when the file
// cannot be read or written. A missing file is an empty text when
// createMissing, else a failure.
template <typename Edit>
bool EditProfile(const std::string& path, bool createMissing, Edit edit) {
  emulated::ChangeGate gate;
  if (gate.Refused()) return false;
  auto stamp = StampOf(path);
  std::optional<ProfileText> text;
  Encoding encoding = Encoding::Ansi;
  if (!stamp) {
    if (!createMissing) return false;
    text.emplace("");
  } else if (Cache() && Cache()->stamp == *stamp) {
    encoding = Cache()->encoding;
    text.emplace(std::move(Cache()->text));
    Cache().reset();
  } else if (auto bytes = ReadFileBytes(path)) {
    DecodedText decoded = Decode(*bytes);
    encoding = decoded.encoding;
    text.emplace(decoded.text);
  } else {
    return false;
  }
  edit(*text);
  if (!WriteFileBytes(path, Encode(encoding, text->Bytes()))) return false;
  if (auto written = StampOf(path)) Cache().emplace(CachedText{*written, encoding, std::move(*text)});
  return true;
}

}  // namespace

std::string ReadProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& fallback) {
  auto value = Load(ProfilePath(file)).Value(section, key);
  return Truncated(value ? *value : TrimmedRight(fallback));
}

std::vector<std::string> ReadProfileKeys(const std::string& file, const std::string& section) {
  return Load(ProfilePath(file)).Keys(section);
}

std::vector<std::string> ReadProfileSections(const std::string& file) { return Load(ProfilePath(file)).Sections(); }

bool WriteProfileEntry(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& value) {
  return EditProfile(ProfilePath(file), true, [&](ProfileText& text) { text.Set(section, key, value); });
}

bool DeleteProfileKey(const std::string& file, const std::string& section, const std::string& key) {
  return EditProfile(ProfilePath(file), false, [&](ProfileText& text) { text.RemoveKey(section, key); });
}

bool DeleteProfileSection(const std::string& file, const std::string& section) {
  return EditProfile(ProfilePath(file), false, [&](ProfileText& text) { text.RemoveSection(section); });
}

}  // namespace platform
