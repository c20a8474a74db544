// Profile (INI) files through the Windows profile functions
// (GetPrivateProfileStringW / WritePrivateProfileStringW), with their rules:
// - names and values are UTF-8 here; a file that starts with the UTF-16LE
//   byte-order mark (FF FE) is read and kept in UTF-16LE, one that starts
//   with the UTF-8 mark in UTF-8, and any other (a new file too) in the
//   ANSI code page, where a character it cannot hold is written as "?";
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

// The value of key in section of file; fallback when the file, the section
// or the key is missing. At most kProfileValueBuffer - 1 characters.
std::string ReadProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& fallback);

// Every key name of section in file order, however long the list: the
// buffer grows until the list fits. Empty when the file or the section is
// missing.
std::vector<std::string> ReadProfileKeys(const std::string& file, const std::string& section);

// Every section name of file in file order, read as ReadProfileKeys reads.
// Empty when the file is missing.
std::vector<std::string> ReadProfileSections(const std::string& file);

// Sets key = value in section of file, creating the file, the section and
// the key as needed: an existing key is replaced where it stands, a new key
// goes to the end of its section, a new section to the end of the file.
// False when the system refuses the write (the folder is missing, the file is
// read-only or in use); callers raise "Unable to write to %s" with the file.
bool WriteProfileEntry(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& value);

// Deletes key from section of an existing file (WritePrivateProfileString
// without a value); the section stays, even when it is left empty. A missing
// key is no failure. False when the file is missing or the write is refused.
bool DeleteProfileKey(const std::string& file, const std::string& section, const std::string& key);

// Deletes section with all its keys from an existing file (without a key
// name). False when the file is missing or the write is refused.
bool DeleteProfileSection(const std::string& file, const std::string& section);

}  // namespace platform
