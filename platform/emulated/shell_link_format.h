// The Windows shell link (.lnk) binary format, written and read without the
// shell: a 76-byte header, a LinkInfo structure holding the target as a
// local base path (in the ANSI code page and in UTF-16), and the strings
// (description, working folder, arguments, icon location) in UTF-16.
// Little-endian throughout; text is UTF-8 on this side.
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
// target from LinkInfo's local base path and common path suffix (their
// UTF-16 forms where the link holds them); strings may be ANSI or UTF-16.
std::optional<ShellLink> DecodeShellLink(std::string_view bytes);

}  // namespace platform::emulated
