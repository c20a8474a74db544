// The text of one profile (INI) file, read and edited as Windows' profile
// functions do. Pure: no file access, so it can be fed any bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::emulated {

class ProfileText {
 public:
  // Lines end in LF or CR LF; any bytes are accepted.
  explicit ProfileText(std::string_view bytes);

  // The value of key in the first section named section (names compare
  // without regard to case): trimmed, one pair of enclosing quotes removed.
  // nullopt when the section or the key is missing.
  std::optional<std::string> Value(const std::string& section, const std::string& key) const;
  // The key names of the first section named section, in file order.
  std::vector<std::string> Keys(const std::string& section) const;
  // The section names, in file order (a name repeated stays repeated).
  std::vector<std::string> Sections() const;
  // Replaces key's line in place, or adds key=value at the end of its
  // section, or adds the section at the end of the text.
  void Set(const std::string& section, const std::string& key, const std::string& value);
  // Removes the line of key in the first section named section; the
  // section's header stays. Nothing happens when the key is missing.
  void RemoveKey(const std::string& section, const std::string& key);
  // Removes the first section named section: its header, entries and the
  // lines up to the next section.
  void RemoveSection(const std::string& section);
  // The text with CR LF line ends.
  std::string Bytes() const;

 private:
  struct Entry {
    std::string key;
    size_t line;
  };
  struct Section {
    std::string name;
    size_t headerLine;
    size_t lastLine;  // the header or the last entry line
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> firstEntry;  // folded key -> index
  };

  void Index();
  const Section* FindSection(const std::string& name) const;

  std::vector<std::string> lines_;
  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> firstSection_;  // folded name -> index
};

}  // namespace platform::emulated
