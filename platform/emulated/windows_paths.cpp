/*
 * Windows path and name rules as pure string functions with no shared state. AbsoluteWindowsPath
 * returns a plain full path as it is; any other path is joined with the current folder, split into
 * names by SplitNames, stripped of "." and ".." by ResolveDots and rejoined under the drive.
 * FoldCase is the one case rule behind FoldedName, SameFileName, MatchesMask and the drive
 * comparison in AbsoluteWindowsPath.
 */
#include "platform/emulated/windows_paths.h"

#include <cstring>

namespace platform::emulated {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDrivePrefix(const std::string& path) {
  // A path shorter than two characters gives c = 0, so path[1] is never read.
  unsigned char c = path.size() >= 2 ? path[0] : 0;
  return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && path[1] == ':';
}

// Upper-cases 'a' to 'z' and the bytes 0xE0 to 0xFE except 0xF7, each by subtracting 32, e.g. 'q'
// to 'Q'; other bytes stay.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}

std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> names;
  std::string name;
  for (char c : text) {
    // Empty names from doubled separators are dropped, so "a\\b" gives {"a", "b"}.
    if (!IsSeparator(c)) {
      name += c;
    } else if (!name.empty()) {
      names.push_back(name);
      name.clear();
    }
  }
  if (!name.empty()) names.push_back(name);
  return names;
}

// Applies "." and ".." to the names after a root.
std::vector<std::string> ResolveDots(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const auto& name : names) {
    if (name == ".") continue;
    if (name == "..") {
      // A ".." at the root is dropped, so the result never climbs above it.
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(name);
  }
  return out;
}

// A full path with nothing to resolve, as most paths the programs pass are:
// a drive, a backslash, and names apart by single backslashes, none of them
// "." or "..".
bool IsPlainFullPath(const std::string& path) {
  // Any '/' sends the path to the slow route, whose result holds only backslashes.
  if (path.size() < 3 || !IsDrivePrefix(path) || path[2] != '\\' || path.find('/') != std::string::npos) return false;
  for (size_t start = 3; start < path.size();) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    const size_t length = end - start;
    // Only names that are exactly "." or ".." count; "..." or ".x" stay plain.
    const bool dots = path[start] == '.' && (length == 1 || (length == 2 && path[start + 1] == '.'));
    // A zero length means a doubled backslash, which the slow route collapses.
    if (length == 0 || dots) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string AbsoluteWindowsPath(const std::string& path, const std::string& currentFolder) {
  if (IsPlainFullPath(path)) return path;
  if (path.empty()) return "";
  // A UNC path has only its slashes turned; its dots are not resolved.
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::string unc = path;
    for (char& c : unc)
      if (c == '/') c = '\\';
    return unc;
  }
  std::string drive;
  std::string joined;
  if (IsDrivePrefix(path)) {
    drive = path.substr(0, 2);
    std::string rest = path.substr(2);
    // Drive letters compare folded: "c:x" with current folder "C:\WORK" gives "c:\WORK\x", while
    // "D:x" gives "D:\x", keeping the drive as written.
    bool onCurrentDrive = IsDrivePrefix(currentFolder) && FoldCase(currentFolder[0]) == FoldCase(path[0]);
    if (!rest.empty() && IsSeparator(rest[0]))
      joined = rest;
    else
      joined = (onCurrentDrive ? currentFolder.substr(2) : "") + "\\" + rest;
  } else {
    // A path without a drive takes the current folder's drive; a root-relative "\x" keeps only
    // that drive.
    drive = currentFolder.substr(0, 2);
    joined = IsSeparator(path[0]) ? path : currentFolder.substr(2) + "\\" + path;
  }
  std::vector<std::string> names = ResolveDots(SplitNames(joined));
  std::string result = drive + "\\";
  for (size_t i = 0; i < names.size(); ++i) result += (i ? "\\" : "") + names[i];
  // The trailing separator is kept only when a name follows the root, so "C:\" never becomes
  // "C:\\".
  if (!names.empty() && IsSeparator(path.back())) result += "\\";
  return result;
}

std::string FoldedName(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) c = static_cast<char>(FoldCase(c));
  return folded;
}

bool SameFileName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

bool MatchesMask(const std::string& name, const std::string& mask) {
  if (mask == "*.*") return true;
  // matches[i][j]: name from i on matches mask from j on.
  const size_t n = name.size(), m = mask.size();
  // The table is filled from the ends of both strings backwards, in O(n*m) time and space.
  std::vector<std::vector<char>> matches(n + 1, std::vector<char>(m + 1, 0));
  matches[n][m] = 1;
  for (size_t j = m; j-- > 0;) {
    for (size_t i = n + 1; i-- > 0;) {
      const bool atEnd = i == n;
      switch (mask[j]) {
        case '*':
          // '*' either matches nothing or takes one character and stays on the same mask position.
          matches[i][j] = matches[i][j + 1] || (!atEnd && matches[i + 1][j]);
          break;
        case '?':
          // At the end of the name '?' matches nothing, so "ab?" matches "ab".
          matches[i][j] = atEnd ? matches[i][j + 1] : matches[i + 1][j + 1];
          break;
        case '.':
          // At the end of the name '.' matches only when the mask ends in ".*" right here, so
          // "x.*" matches "x"; elsewhere it needs a literal dot.
          matches[i][j] = atEnd ? (j + 2 == m && mask[j + 1] == '*')
                                : name[i] == '.' && matches[i + 1][j + 1];
          break;
        default:
          matches[i][j] = !atEnd && FoldCase(name[i]) == FoldCase(mask[j]) && matches[i + 1][j + 1];
      }
    }
  }
  return matches[0][0];
}

bool IsInvalidFileName(std::string_view name) {
  if (name.empty()) return true;
  for (unsigned char c : name)
    if (c < 32 || std::strchr("<>:\"|?*", c)) return true;
  return false;
}

std::string ExpandVariables(const std::string& text,
                            const std::function<std::optional<std::string>(const std::string& name)>& value) {
  std::string expanded;
  size_t start = 0;
  for (;;) {
    const size_t open = text.find('%', start);
    const size_t close = open == std::string::npos ? std::string::npos : text.find('%', open + 1);
    // With no closing "%" left, the rest, including any lone "%", is copied as it stands.
    if (close == std::string::npos) return expanded + text.substr(start);
    expanded += text.substr(start, open - start);
    if (const std::optional<std::string> known = value(text.substr(open + 1, close - open - 1))) {
      expanded += *known;
      start = close + 1;
    } else {
      expanded += '%';  // the closing "%" may open the next name
      // E.g. with x unknown, "%x%PATH%" emits "%", then starts at 'x', so the second "%" opens
      // PATH, giving "%x" followed by PATH's value.
      start = open + 1;
    }
  }
}

}  // namespace platform::emulated
