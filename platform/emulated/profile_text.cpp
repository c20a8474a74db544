/*
 * Parses the bytes of an INI file into lines and keeps an index of sections and keys that each
 * edit rebuilds. The constructor splits the text into lines, and Index records, for each section,
 * its header line, its last non-blank line and its entries. It also maps the folded name of each
 * section and key to its first occurrence. Lookups go through those maps. Set, RemoveKey and
 * RemoveSection edit lines_ and then call Index again, since the line numbers shift. Bytes joins
 * the lines back together.
 */
#include "platform/emulated/profile_text.h"

#include "platform/emulated/windows_paths.h"

namespace platform::emulated {
namespace {

// A carriage return counts as blank, so a stray CR at either end of a line is trimmed away as
// well.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view WithoutQuotes(std::string_view value) {
  // Only a matching pair is removed: 'a' gives a, but "a' stays as it is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// A section header "[name]": the name, or nullopt for any other line.
std::optional<std::string_view> HeaderName(std::string_view line) {
  if (line.empty() || line.front() != '[') return std::nullopt;
  std::string_view inner = line.substr(1);
  size_t close = inner.rfind(']');
  // Anything after the last ']' is dropped; with no ']' the rest of the line is the name, so "[
  // abc " gives "abc".
  return Trimmed(close == std::string_view::npos ? inner : inner.substr(0, close));
}

}  // namespace

ProfileText::ProfileText(std::string_view bytes) {
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    // The last line may have no LF. A text ending in LF gives no empty last line, because the loop
    // stops when start reaches the size: "a\nb\n" makes two lines. An empty text makes none.
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    start = end + 1;
  }
  Index();
}

void ProfileText::Index() {
  sections_.clear();
  firstSection_.clear();
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view line = Trimmed(lines_[i]);
    if (line.empty()) continue;
    if (auto name = HeaderName(line)) {
      // emplace leaves an existing mapping alone, so a repeated section name keeps pointing at its
      // first section.
      firstSection_.emplace(FoldedName(std::string(*name)), sections_.size());
      sections_.push_back({std::string(*name), i, i, {}, {}});
      continue;
    }
    if (sections_.empty()) continue;  // lines before the first section belong to none
    Section& section = sections_.back();
    // This is set for every non-blank line, including lines without "=", so Set inserts new keys
    // after them.
    section.lastLine = i;
    // A line without "=" is no entry: Windows neither lists nor reads it.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string key(Trimmed(line.substr(0, equals)));
    // As with sections, the first entry of a repeated key stays the one that is found.
    section.firstEntry.emplace(FoldedName(key), section.entries.size());
    section.entries.push_back({std::move(key), i});
  }
}

const ProfileText::Section* ProfileText::FindSection(const std::string& name) const {
  // The name is trimmed and folded, just as Index stored it.
  auto found = firstSection_.find(FoldedName(std::string(Trimmed(name))));
  return found == firstSection_.end() ? nullptr : &sections_[found->second];
}

std::optional<std::string> ProfileText::Value(const std::string& section, const std::string& key) const {
  const Section* found = FindSection(section);
  if (!found) return std::nullopt;
  auto entry = found->firstEntry.find(FoldedName(std::string(Trimmed(key))));
  if (entry == found->firstEntry.end()) return std::nullopt;
  std::string_view line = lines_[found->entries[entry->second].line];
  // The value starts after the first "=", so "k=a=b" reads "a=b". It is trimmed before the quotes
  // are removed: k = "x " gives x followed by a space.
  return std::string(WithoutQuotes(Trimmed(line.substr(line.find('=') + 1))));
}

std::vector<std::string> ProfileText::Keys(const std::string& section) const {
  std::vector<std::string> keys;
  if (const Section* found = FindSection(section))
    for (const Entry& entry : found->entries) keys.push_back(entry.key);
  return keys;
}

std::vector<std::string> ProfileText::Sections() const {
  std::vector<std::string> names;
  for (const Section& section : sections_) names.push_back(section.name);
  return names;
}

void ProfileText::Set(const std::string& section, const std::string& key, const std::string& value) {
  const Section* found = FindSection(section);
  if (!found) {
    // A new section and key are written as given, without trimming.
    lines_.push_back("[" + section + "]");
    lines_.push_back(key + "=" + value);
  } else if (auto entry = found->firstEntry.find(FoldedName(std::string(Trimmed(key))));
             entry != found->firstEntry.end()) {
    const Entry& existing = found->entries[entry->second];
    // The rewritten line keeps the key as first spelled in the file, so Set with "key" on an
    // existing "Key" leaves "Key=value".
    lines_[existing.line] = existing.key + "=" + value;
  } else {
    // Inserting after lastLine puts the new key after any trailing non-entry lines of the section.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(found->lastLine + 1), key + "=" + value);
  }
  Index();
}

void ProfileText::RemoveKey(const std::string& section, const std::string& key) {
  const Section* found = FindSection(section);
  if (!found) return;
  auto entry = found->firstEntry.find(FoldedName(std::string(Trimmed(key))));
  if (entry == found->firstEntry.end()) return;
  // Only the first line with that key goes; a later duplicate then becomes the one Value reads.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(found->entries[entry->second].line));
  Index();
}

void ProfileText::RemoveSection(const std::string& section) {
  const Section* found = FindSection(section);
  if (!found) return;
  // The pointer difference gives the section's index. The removal runs up to the next header or to
  // the end of the text, so blank and other lines in between are removed too.
  const auto next = static_cast<size_t>(found - sections_.data()) + 1;
  const size_t end = next < sections_.size() ? sections_[next].headerLine : lines_.size();
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(found->headerLine),
               lines_.begin() + static_cast<std::ptrdiff_t>(end));
  Index();
}

std::string ProfileText::Bytes() const {
  std::string bytes;
  // Every line, including the last, gets CR LF, so a text without a final newline gains one.
  for (const auto& line : lines_) bytes += line + "\r\n";
  return bytes;
}

}  // namespace platform::emulated
