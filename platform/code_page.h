// Text in a Windows code page. The program holds text as UTF-8; the files a
// setup is built from (install.cfg, finstall.cfg, the payload's stored names)
// keep the single-byte form of older setups, in the setup's ANSI code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Western European (Windows-1252): what tolvane-pack stores unless told
// otherwise, and the ANSI code page of the emulated platform.
constexpr unsigned kWesternCodePage = 1252;

// True when text holds only ASCII, which every code page stores alike.
bool IsAscii(std::string_view text);

// bytes in the setup machine's ANSI code page, as UTF-8. Win32: the system's
// ANSI code page (CP_ACP). Emulated: Windows-1252.
std::string Utf8FromAnsi(std::string_view bytes);

// text (UTF-8) in the ANSI code page, where a character it cannot hold
// becomes "?", as Windows writes such text into an ANSI file.
std::string AnsiFromUtf8(std::string_view text);

// The text of a stored file: after a UTF-8 byte-order mark, UTF-8 as it
// stands (the mark removed); without one, Utf8FromAnsi.
std::string Utf8FromStoredText(std::string_view bytes);

// True when bytes start with the UTF-8 byte-order mark.
bool StartsWithUtf8Mark(std::string_view bytes);

// text (UTF-8) as UTF-16LE bytes, and back. Ill-formed input becomes
// U+FFFD; a lone last byte of UTF-16 is dropped.
std::string Utf16LeFromUtf8(std::string_view text);
std::string Utf8FromUtf16Le(std::string_view bytes);

// The byte-order marks that open a UTF-16LE and a UTF-8 file.
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// True when this machine converts text to and from codePage.
bool IsKnownCodePage(unsigned codePage);

// text (UTF-8) in codePage; nullopt when a character has no place in it (no
// best-fit substitutes) or the code page is unknown here.
std::optional<std::string> TextInCodePage(std::string_view text, unsigned codePage);

}  // namespace platform
