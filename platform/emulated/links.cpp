// Shell links on the emulated platform: real .lnk files.
#include "platform/links.h"

#include "platform/emulated/shell_link_format.h"
#include "platform/files.h"

namespace platform {

bool SaveShellLink(const ShellLink& link, const std::string& linkPath) {
  emulated::LinkTargetFacts facts;
  uint32_t attributes = ReadAttributes(link.target);
  // Attributes and size are filled in only when the target's attributes can be read; otherwise
  // facts keep their defaults and the link is still written.
  if (attributes != kInvalidAttributes) {
    facts.attributes = attributes;
    File target = File::Open(link.target, OpenMode::ReadDenyWrite);
    // A target that cannot be opened records size 0.
    facts.size = target.IsOpen() ? static_cast<uint32_t>(target.Size()) : 0;
  }
  return WriteFileBytes(linkPath, emulated::EncodeShellLink(link, facts));
}

std::optional<ShellLink> LoadShellLink(const std::string& linkPath) {
  auto bytes = ReadFileBytes(linkPath);
  // A missing or unreadable link file gives nullopt before any decoding.
  if (!bytes) return std::nullopt;
  return emulated::DecodeShellLink(*bytes);
}

}  // namespace platform
