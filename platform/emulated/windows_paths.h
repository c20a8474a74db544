// Windows path rules as pure functions, for the emulated backend.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::emulated {

// The absolute form of path as GetFullPathName gives it: / and \ both
// separate, "." and ".." are resolved (never above the root), repeated
// separators collapse, a trailing separator is kept. Relative, drive-relative
// ("C:x") and root-relative ("\x") paths resolve against currentFolder, an
// absolute drive path such as C:\WORK. A UNC path (\\server\share) comes back
// with its separators turned into backslashes; empty input gives "".
std::string AbsoluteWindowsPath(const std::string& path, const std::string& currentFolder);

// The name with its letters folded to one case as Windows compares names
// (A-Z and the accented letters of code page 1252); for lookups.
std::string FoldedName(const std::string& name);

// Equal as Windows file names: without regard to case (A-Z and the
// accented letters of code page 1252).
bool SameFileName(const std::string& a, const std::string& b);

// A name matches a mask as FindFirstFile matches it: * is any run of
// characters, ? one character (or none at the end of the name), "*.*" is
// every name, and "x.*" also matches a name x without extension.
bool MatchesMask(const std::string& name, const std::string& mask);

// True for a name Windows refuses: empty, or holding < > : " | ? * or a
// control character.
bool IsInvalidFileName(std::string_view name);

// text with every %NAME% that value knows replaced, as
// ExpandEnvironmentStrings does: names compare without regard to case, an
// unknown name and a lone "%" stay as written.
std::string ExpandVariables(const std::string& text,
                            const std::function<std::optional<std::string>(const std::string& name)>& value);

}  // namespace platform::emulated
