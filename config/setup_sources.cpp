/*
 * Turns a file name from a setup configuration into the paths it may be read from;
 * SourceCandidates fixes their order, and FindSource returns the first one that exists.
 */
#include "config/setup_sources.h"

#include "app/Global.h"
#include "app/command_lines.h"
#include "platform/files.h"

namespace config {

std::vector<std::string> SourceCandidates(const std::string& setupDir, const std::string& named) {
  std::string path = named;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  if (!setup::IsAbsolutePath(path)) path = setupDir + path;
  const std::string fallback = setupDir + setup::SourceFileName(named);
  // When both candidates are the same path it is listed once, so FindSource tests each file only
  // once.
  if (fallback == path) return {path};
  return {path, fallback};
}

std::string FindSource(const std::string& setupDir, const std::string& named) {
  for (const std::string& candidate : SourceCandidates(setupDir, named)) {
    if (platform::FileExists(candidate)) return candidate;
  }
  return "";
}

}  // namespace config
