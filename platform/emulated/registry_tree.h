// The emulated registry: a tree of keys per root, kept in a text file.
//
// File form, one key per block, every key listed (also empty ones):
//   [HKEY_CURRENT_USER\Software\Acme]
//   "Install Path"=1:C:\Program Files\Acme
// A value line is the quoted name, "=", the type number, ":" and the data.
// Bytes below 32, %, ", [ and ] in names and data are written as %XX.
#pragma once

#include <array>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace platform::emulated {

struct RegistryValue {
  std::string name;
  unsigned type;
  std::string data;
};

struct RegistryNode {
  std::string name;
  std::vector<RegistryValue> values;
  std::vector<std::unique_ptr<RegistryNode>> children;

  RegistryNode* Child(const std::string& childName) const;
  RegistryValue* Value(const std::string& valueName);
};

class RegistryTree {
 public:
  // Any text is accepted; lines that make no sense are skipped.
  RegistryTree();
  static RegistryTree Parse(std::string_view text);
  std::string Text() const;

  // The key at path (names separated by backslashes), or null.
  RegistryNode* Find(RegistryRoot root, const std::string& path);
  // The key at path, created with its missing parents.
  RegistryNode& Make(RegistryRoot root, const std::string& path);
  // Removes the key at path with everything below it; false when missing or
  // when path names the root itself.
  bool Remove(RegistryRoot root, const std::string& path);
  // The root's own node, whose children are the top keys.
  const RegistryNode& RootNode(RegistryRoot root) const { return roots_[static_cast<size_t>(root)]; }

 private:
  RegistryNode& Root(RegistryRoot root) { return roots_[static_cast<size_t>(root)]; }

  // One node per root, in the order of kRegistryRoots.
  std::array<RegistryNode, std::size(kRegistryRoots)> roots_;
};

// The key names of a path, without empty ones.
std::vector<std::string> RegistryPathNames(const std::string& path);

}  // namespace platform::emulated
