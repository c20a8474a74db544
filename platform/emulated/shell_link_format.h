// The Windows shell link (.lnk) binary format, written and read without the
// shell: a 76-byte header, a LinkInfo structure holding the target as a
// local base path, and the strings (description, working folder, arguments,
// icon location) in the system code page. Little-endian throughout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/links.h"

namespace platform::emulated {

// What the link records about its target when it is made.
struct LinkTargetFacts {
  uint32_t attributes = 0;  // kAttr* bits; 0 when the target is missing
  uint32_t size = 0;        // low 32 bits of its size
};

std::string EncodeShellLink(const ShellLink& link, const LinkTargetFacts& facts);

// nullopt for bytes that are no shell link (or are cut short). Reads the
// target from LinkInfo's local base path and common path suffix; strings
// may be ANSI or UTF-16 (characters above 255 become "?").
std::optional<ShellLink> DecodeShellLink(std::string_view bytes);

}  // namespace platform::emulated
