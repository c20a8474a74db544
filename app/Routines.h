// Small routines shared by the setup program: cutting tokens off delimited
// text, the Windows folder, starting a program and waiting for it, deleting
// files by a mask, icons, font styles and the file operations the setup
// needs. Strings are ANSI byte strings; comparisons are exact, case
// included, unless a routine says otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace setup {

// Cuts the text before the first delimiter off text into token; the
// delimiter is dropped. Without a delimiter token takes all of text and text
// becomes empty.
void SplitFirst(std::string& text, char delimiter, std::string& token);
// Cuts the text after the last delimiter off text into token; the delimiter
// is dropped. Without a delimiter token takes all of text and text becomes empty.
void SplitLast(std::string& text, char delimiter, std::string& token);
// The first count fields of text, each cut off with SplitFirst at delimiter;
// missing fields are empty and text after the last field is dropped.
std::vector<std::string> SplitFields(const std::string& text, char delimiter, size_t count);

// The Windows folder, without a trailing "\" unless it is a drive root.
std::string GetWindowsDir();
// The root of the system drive: the first three characters of windowsDir ("C:\").
std::string SystemDriveOf(const std::string& windowsDir);

// Longest command line RunAndWait accepts.
constexpr size_t kMaxCommandLine = 512;
// Starts commandLine (build it with BuildCommandLine so that the program path
// is quoted) with the given SW_ show command in folder (this program's
// current folder when empty) and waits for the program to end. False when it
// cannot be started, also when commandLine is longer than kMaxCommandLine: a
// cut command line would start something else.
bool RunAndWait(const std::string& commandLine, int showCommand, const std::string& folder = "");

// Deletes every file in folder (ending in "\") whose name matches mask
// (* and ? allowed), of any attributes; failures are ignored, subfolders are
// left alone.
void DeleteFilesByMask(const std::string& folder, const std::string& mask);

// The index of path's icon in the system's small-icon image list.
int SystemIconIndex(const std::string& path);

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;
// The styles named in a list such as "fsBold,fsItalic,": every name counts
// only when a comma follows it; unknown names (case matters) are ignored.
TFontStyles ParseFontStyles(const std::string& styleList);

// Copies the file source into the folder destination (under the source's
// file name) or, when destination is no folder, onto that file. A destination
// that does not exist counts as a folder. Throws platform::EFOpenError or
// platform::EFCreateError.
void CopyFileTo(const std::string& source, const std::string& destination);
// Copies the file source onto the file target, created or overwritten (or,
// with OpenMode::CreateNew, created only when it is not there); throws as
// CopyFileTo does, and platform::EInOutError when a write fails.
void CopyFileOnto(const std::string& source, const std::string& target,
                  platform::OpenMode mode = platform::OpenMode::Create);
// True when all bits are set in path's attributes; also true when path's
// attributes cannot be read (it does not exist).
bool FileHasAttributes(const std::string& path, uint32_t bits);
// How ShellExecuteFile went.
enum class TShellOpen {
  soAsSignedInUser,  // the desktop's shell opened it
  soHere,            // opened by this program, which holds no more than its user's rights
  soFailed,          // the shell refused it
  soNotOpened,       // no desktop shell, and this program holds administrator rights
};

// Opens file with the default verb as the signed-in user, never with this
// program's administrator rights: the desktop's shell is asked to open it.
// Where there is no desktop shell (a service's session, SYSTEM) the file is
// opened here only when this program is not elevated, so it gets no more
// than the rights of the user who started the setup; otherwise it is not
// opened. Values are handed over whole: a cut path would name another file.
TShellOpen ShellExecuteFile(const std::string& file, const std::string& parameters, const std::string& folder,
                            int showCommand);

}  // namespace setup
