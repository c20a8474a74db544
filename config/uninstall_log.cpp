/*
 * Converts an UninstallLog to and from the profile-file text of uninstaller.cfg. Writing turns
 * each record into a key with an empty value, escaping fields with EscapeLogField and joining them
 * with commas. Reading goes through ProfileView, splits each key back at its commas and unescapes
 * the fields. Because a comma inside a field is always escaped, a comma in a key only ever
 * separates fields. A key that does not decode is dropped on reading, and the rest of the log is
 * still read.
 */
#include "config/uninstall_log.h"

#include <cstdio>
#include <cstring>

#include "config/profile_view.h"
#include "platform/code_page.h"
#include "platform/percent_text.h"

namespace config {

namespace {

constexpr const char* kFilesSection = "Files";
constexpr const char* kFolderSection = "Folder";
constexpr const char* kIniValuesSection = "INI Values";
constexpr const char* kRegistryValuesSection = "Registry Values";
constexpr const char* kRegistryKeysSection = "Registry Keys";
constexpr const char* kRegistryTreesSection = "Registry";
constexpr const char* kNameSection = "Name";
constexpr const char* kTitleKey = "Title";
constexpr const char* kFolderKey = "Folder";
constexpr char kEscapedPathMark = '%';
constexpr const char* kLineEnd = "\r\n";

// The state letters of an INI record: the file and the section were there
// before, and the key was (its previous value follows).
constexpr char kFileExisted = 'f';
constexpr char kSectionExisted = 's';
constexpr char kKeyExisted = 'k';

// The byte is compared unsigned, so bytes above 0x7F pass unescaped, while NUL up to blank, DEL
// and the listed separators and quote characters are escaped.
bool NeedsEscape(unsigned char c) { return c <= ' ' || c == 0x7F || std::strchr("%,=\"';[]", c); }

// Each byte becomes two uppercase hex digits, so bytes 0x01 0xAB become "01AB"; FromHex reverses
// this.
std::string Hex(const std::string& bytes) {
  std::string hex;
  for (unsigned char byte : bytes) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", byte);
    hex += digits;
  }
  return hex;
}

std::optional<std::string> FromHex(const std::string& hex) {
  // An odd length or any non-hex digit makes the whole value unreadable, and the caller then skips
  // the record.
  if (hex.size() % 2) return std::nullopt;
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = platform::HexDigitValue(hex[i]), low = platform::HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// The fields of a record's key, separated by commas (escaped fields hold none).
std::string Joined(const std::vector<std::string>& fields) {
  std::string key;
  for (const std::string& field : fields) {
    // A comma goes before every field but the first, so an empty first field still gives a leading
    // comma: {"", "a"} gives ",a", which Fields reads back as two fields.
    if (!key.empty() || &field != &fields.front()) key += ',';
    key += field;
  }
  return key;
}

std::vector<std::string> Fields(const std::string& key) {
  std::vector<std::string> fields;
  size_t start = 0;
  // Each comma ends one field and a final field always follows, so "a,,b" gives three fields and
  // an empty key gives one empty field.
  for (size_t comma; (comma = key.find(',', start)) != std::string::npos; start = comma + 1)
    fields.push_back(UnescapeLogField(key.substr(start, comma - start)));
  fields.push_back(UnescapeLogField(key.substr(start)));
  return fields;
}

// A path as a [Files] or [Folder] key: as it is, unless a profile key cannot
// hold it.
std::string PathKey(const std::string& path) {
  // Control characters, "=" and DEL force escaping, and so do an empty path, blanks at either end,
  // or a leading "%", which PathOfKey would otherwise take for the escape mark.
  for (unsigned char c : path)
    if (c < ' ' || c == '=' || c == 0x7F) return kEscapedPathMark + EscapeLogField(path);
  if (path.empty() || path.front() == ' ' || path.front() == kEscapedPathMark || path.back() == ' ')
    return kEscapedPathMark + EscapeLogField(path);
  return path;
}

std::string PathOfKey(const std::string& key) {
  return !key.empty() && key.front() == kEscapedPathMark ? UnescapeLogField(key.substr(1)) : key;
}

bool IsWildcard(const std::string& path) {
  // Only the part after the last "\", ":" or "/" is searched, so "C:\a*b\x.txt" is not a wildcard
  // but "C:\app\*.*" is.
  const size_t name = path.find_last_of("\\:/");
  return path.find_first_of("*?", name == std::string::npos ? 0 : name + 1) != std::string::npos;
}

std::string IniRecordKey(const IniValueRecord& record) {
  // If no flag is set, the fourth field is empty: a new file gives "C:\a.ini,Opts,k,". With all
  // three flags and previous value "1" the key is "C:\a.ini,Opts,k,fsk,1".
  std::string state;
  if (record.fileExisted) state += kFileExisted;
  if (record.sectionExisted) state += kSectionExisted;
  if (record.previous) state += kKeyExisted;
  std::vector<std::string> fields = {EscapeLogField(record.file), EscapeLogField(record.section),
                                     EscapeLogField(record.key), state};
  if (record.previous) fields.push_back(EscapeLogField(*record.previous));
  return Joined(fields);
}

std::optional<IniValueRecord> IniRecordOf(const std::string& key) {
  const std::vector<std::string> fields = Fields(key);
  // Fewer than four fields cannot hold file, section, key and state; a fifth field is required
  // only when the state holds "k".
  if (fields.size() < 4) return std::nullopt;
  IniValueRecord record{fields[0], fields[1], fields[2], false, false, std::nullopt};
  const std::string& state = fields[3];
  // The letters are looked up anywhere in the state field, so their order and any other letters do
  // not matter.
  record.fileExisted = state.find(kFileExisted) != std::string::npos;
  record.sectionExisted = state.find(kSectionExisted) != std::string::npos;
  if (state.find(kKeyExisted) != std::string::npos) {
    if (fields.size() < 5) return std::nullopt;
    record.previous = fields[4];
  }
  return record;
}

std::string RegistryRecordKey(const RegistryValueRecord& record) {
  std::vector<std::string> fields = {EscapeLogField(record.key), EscapeLogField(record.name)};
  // The previous data is written as the type number, a colon and the hex bytes: type 1 with bytes
  // 0x61 0x62 gives "1:6162". A value that was missing adds no third field.
  if (record.previous) fields.push_back(std::to_string(record.previous->type) + ':' + Hex(record.previous->bytes));
  return Joined(fields);
}

std::optional<RegistryValueRecord> RegistryRecordOf(const std::string& key) {
  const std::vector<std::string> fields = Fields(key);
  // An empty key path is rejected, while an empty name is kept because it stands for the default
  // value.
  if (fields.size() < 2 || fields[0].empty()) return std::nullopt;
  RegistryValueRecord record{fields[0], fields[1], std::nullopt};
  if (fields.size() > 2) {
    const size_t colon = fields[2].find(':');
    const std::string type = fields[2].substr(0, colon);
    const auto bytes = colon == std::string::npos ? std::nullopt : FromHex(fields[2].substr(colon + 1));
    // At most nine decimal digits keep std::stoul in range, so it cannot throw here; a missing
    // colon or bad hex also drops the record.
    if (type.empty() || type.find_first_not_of("0123456789") != std::string::npos || type.size() > 9 || !bytes)
      return std::nullopt;
    record.previous = platform::RegistryData{static_cast<unsigned>(std::stoul(type)), *bytes};
  }
  return record;
}

void WriteSection(const char* name, const std::vector<std::string>& keys, std::string& text) {
  // A section without records is left out entirely, and each record line is its key followed by
  // "=" and nothing else.
  if (keys.empty()) return;
  text += std::string("[") + name + "]" + kLineEnd;
  for (const std::string& key : keys) text += key + "=" + kLineEnd;
}

template <typename T, typename KeyOf>
std::vector<std::string> KeysOf(const std::vector<T>& records, KeyOf keyOf) {
  std::vector<std::string> keys;
  for (const T& record : records) keys.push_back(keyOf(record));
  return keys;
}

}  // namespace

std::string EscapeLogField(const std::string& text) { return platform::PercentEscape(text, NeedsEscape); }

std::string UnescapeLogField(const std::string& text) { return platform::PercentUnescape(text); }

UninstallLog ReadUninstallLog(const std::string& path) {
  const ProfileView file(path);
  UninstallLog log;
  for (const std::string& key : file.ReadSection(kFilesSection)) {
    const std::string filePath = PathOfKey(key);
    (IsWildcard(filePath) ? log.folderWildcards : log.files).push_back(filePath);
  }
  for (const std::string& key : file.ReadSection(kFolderSection)) log.folders.push_back(PathOfKey(key));
  for (const std::string& key : file.ReadSection(kIniValuesSection))
    if (auto record = IniRecordOf(key)) log.iniValues.push_back(std::move(*record));
  for (const std::string& key : file.ReadSection(kRegistryValuesSection))
    if (auto record = RegistryRecordOf(key)) log.registryValues.push_back(std::move(*record));
  for (const std::string& key : file.ReadSection(kRegistryKeysSection))
    if (!key.empty()) log.registryKeys.push_back(UnescapeLogField(key));
  // [Registry] keys are kept exactly as read, without unescaping, and UninstallLogText writes them
  // back the same way.
  log.registryTrees = file.ReadSection(kRegistryTreesSection);
  log.title = file.ReadString(kNameSection, kTitleKey, "");
  log.installFolder = file.ReadString(kNameSection, kFolderKey, "");
  return log;
}

std::string ReadUninstallTitle(const std::string& path) {
  return ProfileView(path).ReadString(kNameSection, kTitleKey, "");
}

std::string UninstallLogText(const UninstallLog& log) {
  std::string text;
  WriteSection(kFilesSection, KeysOf(log.files, PathKey), text);
  WriteSection(kFolderSection, KeysOf(log.folders, PathKey), text);
  WriteSection(kIniValuesSection, KeysOf(log.iniValues, IniRecordKey), text);
  WriteSection(kRegistryValuesSection, KeysOf(log.registryValues, RegistryRecordKey), text);
  WriteSection(kRegistryKeysSection, KeysOf(log.registryKeys, EscapeLogField), text);
  WriteSection(kRegistryTreesSection, log.registryTrees, text);
  // In quotes, so that blanks at either end and quotes of the title survive reading.
  text += std::string("[") + kNameSection + "]" + kLineEnd + kTitleKey + "=\"" + log.title + "\"" + kLineEnd;
  // The Folder line is written only when the folder is known, so a log without one reads back with
  // an empty installFolder.
  if (!log.installFolder.empty()) text += std::string(kFolderKey) + "=\"" + log.installFolder + "\"" + kLineEnd;
  // UTF-16 with its byte-order mark holds any path, and the profile
  // functions keep a file so marked in UTF-16 when they read it.
  return std::string(platform::kUtf16LeMark) + platform::Utf16LeFromUtf8(text);
}

}  // namespace config
