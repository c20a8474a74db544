/*
 * Builds a MachineSnapshot by walking folders recursively and then the emulated registry, diffs
 * two snapshots, and prints the result. Each trace is keyed by its kind and a path, so the same
 * item seen in two snapshots lands on the same key. Changes then compares line and fingerprint,
 * and a file whose size stays the same but whose bytes change still differs through its
 * fingerprint. Items found only in the earlier snapshot are not reported. WriteSections follows
 * kHeadings, while WriteLines follows the map's key order, which sorts by TraceKind first and then
 * by path.
 */
#include "tools/pack/machine_snapshot.h"

#include <array>
#include <cstdio>

#include "app/setup.h"
#include "platform/emulated/sandbox.h"
#include "platform/files.h"
#include "platform/links.h"
#include "platform/little_endian.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/string_list.h"

namespace pack {
namespace {

constexpr size_t kReadChunk = 1 << 16;

struct KindHeading {
  TraceKind kind;
  const char* heading;
};
// Each of the six TraceKind values has one entry here; WriteSections prints a kind only through
// its entry in this table.
constexpr std::array<KindHeading, 6> kHeadings = {{
    {TraceKind::File, "Files:"},
    {TraceKind::Folder, "Folders:"},
    {TraceKind::Link, "Links:"},
    {TraceKind::IniValue, "INI values:"},
    {TraceKind::RegistryValue, "Registry values:"},
    {TraceKind::UninstallValue, "Uninstall entry:"},
}};

bool EndsWithText(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && platform::SameTextAscii(text.substr(text.size() - end.size()), end);
}

// FNV-1a over the file's bytes; 0 for a file that cannot be read.
uint64_t ContentFingerprint(const std::string& path) {
  platform::File file = platform::File::Open(path, platform::OpenMode::ReadDenyWrite);
  // An unreadable file fingerprints as 0, like folders and registry values, so a change to it
  // shows only when its size line changes.
  if (!file.IsOpen()) return 0;
  // The 64-bit FNV offset basis; each byte is XORed in, then multiplied by the 64-bit FNV prime.
  uint64_t hash = 14695981039346656037ull;
  std::string chunk(kReadChunk, '\0');
  // A read returning zero or less ends the loop, so a read error mid-file yields the hash of the
  // bytes read so far.
  for (int64_t got; (got = file.Read(chunk.data(), chunk.size())) > 0;)
    for (int64_t i = 0; i < got; ++i) hash = (hash ^ static_cast<unsigned char>(chunk[i])) * 1099511628211ull;
  return hash;
}

void AddIniValues(const std::string& path, MachineSnapshot& snapshot) {
  for (const std::string& section : platform::ReadProfileSections(path)) {
    for (const std::string& key : platform::ReadProfileKeys(path, section)) {
      const std::string place = path + " [" + section + "] " + key;
      // One trace per key, keyed by file, section and key, so a changed value shows as one changed
      // line; the fingerprint stays 0 because the line holds the whole value.
      snapshot[{TraceKind::IniValue, place}] = {place + "=" + platform::ReadProfileString(path, section, key, ""), 0};
    }
  }
}

void AddFile(const std::string& path, int64_t size, MachineSnapshot& snapshot) {
  const uint64_t fingerprint = ContentFingerprint(path);
  // A .lnk that LoadShellLink cannot read falls through and is reported as a plain file.
  if (EndsWithText(path, ".lnk")) {
    if (const auto link = platform::LoadShellLink(path)) {
      snapshot[{TraceKind::Link, path}] = {path + " -> " + link->target, fingerprint};
      return;
    }
  }
  snapshot[{TraceKind::File, path}] = {path + " (" + std::to_string(size) + " bytes)", fingerprint};
  // An .ini file yields its file trace plus one trace per value.
  if (EndsWithText(path, ".ini")) AddIniValues(path, snapshot);
}

void AddBelow(const std::string& folder, const std::string& skipped, MachineSnapshot& snapshot) {
  // A subfolder is walked completely before the next entry. skipped is compared against the full
  // path, so only that exact file is left out.
  for (const platform::FolderEntry& entry : platform::ListFolder(folder + "*.*")) {
    const std::string path = folder + entry.name;
    if (entry.attributes & platform::kAttrDirectory) {
      snapshot[{TraceKind::Folder, path + "\\"}] = {path + "\\", 0};
      AddBelow(path + "\\", skipped, snapshot);
    } else if (!platform::SameTextAscii(path, skipped)) {
      AddFile(path, entry.size, snapshot);
    }
  }
}

// Strings end at the first NUL, hiding the terminator and anything after it. A DWORD is shown in
// decimal only when it has exactly 4 bytes. Anything else becomes hex(type): with comma-separated
// bytes, e.g. type 3 with bytes 01 and ab gives "hex(3):01,ab".
std::string ShownData(const platform::emulated::ListedRegistryValue& value) {
  if (value.type == platform::kRegString || value.type == platform::kRegExpandString)
    return value.data.substr(0, value.data.find('\0'));
  if (value.type == platform::kRegDword && value.data.size() == 4)
    return std::to_string(platform::GetLittleEndian(reinterpret_cast<const uint8_t*>(value.data.data()), 4));
  std::string hex;
  for (unsigned char byte : value.data) {
    char digits[4];
    // The buffer holds a comma, two digits and the terminating NUL.
    std::snprintf(digits, sizeof digits, hex.empty() ? "%02x" : ",%02x", byte);
    hex += digits;
  }
  return "hex(" + std::to_string(value.type) + "):" + hex;
}

bool IsUninstallEntry(const platform::emulated::ListedRegistryKey& key) {
  const std::string parent = std::string(setup::kUninstallKey) + "\\";
  // Only keys strictly below the Uninstall key count: the Uninstall key's own path lacks the
  // trailing backslash and fails the size test.
  return key.root == platform::RegistryRoot::LocalMachine && key.path.size() > parent.size() &&
         platform::SameTextAscii(key.path.substr(0, parent.size()), parent);
}

void AddRegistry(MachineSnapshot& snapshot) {
  for (const auto& key : platform::emulated::ListRegistry()) {
    const std::string keyPath = std::string(platform::RegistryRootName(key.root)) + "\\" + key.path + "\\";
    // A key with neither values nor subkeys is recorded on its own, so a newly created empty key
    // still shows up.
    if (key.values.empty() && !key.hasSubkeys) snapshot[{TraceKind::RegistryValue, keyPath}] = {keyPath, 0};
    const bool uninstallEntry = IsUninstallEntry(key);
    for (const auto& value : key.values) {
      const std::string name = value.name.empty() ? "(Default)" : value.name;
      const std::string shown = name + " = " + ShownData(value);
      // Uninstall values leave the key path out of their line but keep it in the map key, so
      // same-named values of two entries stay apart.
      if (uninstallEntry)
        snapshot[{TraceKind::UninstallValue, keyPath + name}] = {shown, 0};
      else
        snapshot[{TraceKind::RegistryValue, keyPath + name}] = {keyPath + shown, 0};
    }
  }
}

}  // namespace

MachineSnapshot TakeSnapshot(const std::vector<std::string>& roots) {
  MachineSnapshot snapshot;
  const std::string registryFile = platform::emulated::RegistryFile();
  for (const std::string& root : roots) AddBelow(root, registryFile, snapshot);
  AddRegistry(snapshot);
  return snapshot;
}

MachineSnapshot Changes(const MachineSnapshot& before, const MachineSnapshot& after) {
  MachineSnapshot changes;
  for (const auto& [what, trace] : after) {
    const auto earlier = before.find(what);
    // Trace equality compares both line and fingerprint.
    if (earlier == before.end() || !(earlier->second == trace)) changes.emplace(what, trace);
  }
  return changes;
}

void WriteSections(const MachineSnapshot& traces, std::ostream& out) {
  for (const KindHeading& section : kHeadings) {
    out << section.heading << "\n";
    // Each heading scans the whole map and is printed even when no line follows it.
    for (const auto& [what, trace] : traces)
      if (what.first == section.kind) out << "  " << trace.line << "\n";
  }
}

void WriteLines(const MachineSnapshot& traces, std::ostream& out) {
  // The placeholder and the loop exclude each other, since an empty map runs no iterations.
  if (traces.empty()) out << "  nothing\n";
  for (const auto& [what, trace] : traces) out << "  " << trace.line << "\n";
}

}  // namespace pack
