// Code pages through the system's converters.
#include "platform/code_page.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace platform {

// ASCII bytes read the same in both encodings, so they return unchanged. Otherwise the first
// MultiByteToWideChar call only measures the UTF-16 length, and the second fills a buffer of
// exactly that size before the text goes on to UTF-8.
std::string Utf8FromAnsi(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  const int length = static_cast<int>(bytes.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), size);
  return Utf8FromWide(wide);
}

// Uses the same measure-then-fill pair in the other direction. No flag or loss check is passed, so
// characters that the ANSI code page lacks are not reported.
std::string AnsiFromUtf8(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  const std::wstring wide = WideFromUtf8(text);
  const int length = static_cast<int>(wide.size());
  const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string converted(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), length, converted.data(), size, nullptr, nullptr);
  return converted;
}

bool IsKnownCodePage(unsigned codePage) { return IsValidCodePage(codePage) != 0; }

// Returns nullopt when the conversion fails or any character has no exact match in codePage.
// WC_NO_BEST_FIT_CHARS stops a look-alike from being put in silently.
std::optional<std::string> TextInCodePage(std::string_view text, unsigned codePage) {
  if (IsAscii(text) || codePage == CP_UTF8) return std::string(text);
  const std::wstring wide = WideFromUtf8(text);
  const int length = static_cast<int>(wide.size());
  BOOL lost = FALSE;
  const int size = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr, 0, nullptr, &lost);
  if (size <= 0 || lost) return std::nullopt;
  std::string converted(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), length, converted.data(), size, nullptr, nullptr);
  return converted;
}

}  // namespace platform
