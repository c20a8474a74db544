// Code pages through iconv. The ANSI code page is Windows-1252, as on a
// Western Windows and in wine with an English locale.
#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

std::string CodePageName(unsigned codePage) { return "CP" + std::to_string(codePage); }

// bytes in the encoding from, in the encoding to (iconv's names); nullopt
// when a character does not convert.
std::optional<std::string> ConvertText(std::string_view bytes, const std::string& from, const std::string& to) {
  iconv_t converter = iconv_open(to.c_str(), from.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* next = out.data();
  size_t outLeft = out.size();
  const bool converted = iconv(converter, &in, &inLeft, &next, &outLeft) != static_cast<size_t>(-1) &&
                         iconv(converter, nullptr, nullptr, &next, &outLeft) != static_cast<size_t>(-1);
  iconv_close(converter);
  if (!converted) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

std::string Utf8FromAnsi(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  const std::string name = CodePageName(kWesternCodePage);
  if (auto whole = ConvertText(bytes, name, "UTF-8")) return *whole;
  std::string text;
  for (char c : bytes) {
    // The five bytes Windows-1252 leaves unassigned are read by Windows as
    // the control characters of the same number; iconv refuses them.
    const auto one = ConvertText(std::string_view(&c, 1), name, "UTF-8");
    text += one ? *one : std::string{static_cast<char>(0xC2), c};
  }
  return text;
}

std::string AnsiFromUtf8(std::string_view text) {
  if (auto whole = TextInCodePage(text, kWesternCodePage)) return *whole;
  std::string bytes;
  for (size_t start = 0; start < text.size();) {
    size_t end = start + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    bytes += TextInCodePage(text.substr(start, end - start), kWesternCodePage).value_or("?");
    start = end;
  }
  return bytes;
}

bool IsKnownCodePage(unsigned codePage) {
  if (codePage == 65001) return true;
  iconv_t converter = iconv_open(CodePageName(codePage).c_str(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(converter);
  return true;
}

std::optional<std::string> TextInCodePage(std::string_view text, unsigned codePage) {
  if (IsAscii(text)) return std::string(text);
  if (codePage == 65001) return std::string(text);
  return ConvertText(text, "UTF-8", CodePageName(codePage));
}

}  // namespace platform
