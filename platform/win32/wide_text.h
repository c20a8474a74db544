// Text at the edge of the Windows API: the program keeps UTF-8 inside and
// calls the wide functions with it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace platform
