// Profile (INI) files through the Windows profile functions
// (GetPrivateProfileStringA / WritePrivateProfileStringA), with their rules:
// - a file name without a folder (no \, / or :) names a file in the Windows
//   folder; any other path is used as it is;
// - section and key names compare without regard to case; the first
//   matching section and key count;
// - a value is the text after the first "=" of its line with surrounding
//   blanks and tabs removed, and without one pair of enclosing quotes
//   ("..." or '...');
// - a missing file reads as a file without sections.
// The emulated backend keeps the files as real text in Windows' INI form
// (CR LF line ends).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Values are read through a buffer of this many bytes (at most one less
// characters come back).
constexpr size_t kProfileValueBuffer = 2048;
// Key lists are read through a buffer of this many bytes: each name is
// followed by a zero byte and the list by a second one. Names beyond the
// buffer are not seen; the last name may come back cut short.
constexpr size_t kProfileKeyListBuffer = 16384;

// The value of key in section of file; fallback when the file, the section
// or the key is missing. At most kProfileValueBuffer - 1 characters.
std::string ReadProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& fallback);

// The key names of section in file order, as many as fit into
// kProfileKeyListBuffer. Empty when the file or the section is missing.
std::vector<std::string> ReadProfileKeys(const std::string& file, const std::string& section);

// The section names of file in file order, through the same buffer as
// ReadProfileKeys. Empty when the file is missing.
std::vector<std::string> ReadProfileSections(const std::string& file);

// Sets key = value in section of file, creating the file, the section and
// the key as needed: an existing key is replaced where it stands, a new key
// goes to the end of its section, a new section to the end of the file.
// False when the system refuses the write (the folder is missing, the file is
// read-only or in use); callers raise "Unable to write to %s" with the file.
bool WriteProfileEntry(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& value);

}  // namespace platform
