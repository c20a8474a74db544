// The registry on the emulated platform: a tree read from and written back
// to a text file in the Windows folder at every operation.
#include "platform/registry.h"

#include "platform/emulated/change_gate.h"
#include "platform/emulated/registry_tree.h"
#include "platform/emulated/sandbox.h"
#include "platform/emulated/windows_paths.h"
#include "platform/files.h"

namespace platform {

namespace emulated {

// The whole registry lives in this one file inside the Windows folder.
std::string RegistryFile() { return WindowsFolder() + "\\tolvane-registry.txt"; }

namespace {

RegistryTree LoadTree() {
  // A missing file parses as empty text, which gives a tree holding only the roots.
  auto text = ReadFileBytes(RegistryFile());
  return RegistryTree::Parse(text ? *text : "");
}

// Walks depth-first with each parent before its children. Paths are relative to the root: a child
// "Software" holding "A" yields "Software" and then "Software\A".
void ListKeys(RegistryRoot root, const RegistryNode& node, const std::string& path,
              std::vector<ListedRegistryKey>& keys) {
  for (const auto& child : node.children) {
    const std::string childPath = path.empty() ? child->name : path + "\\" + child->name;
    ListedRegistryKey key{root, childPath, {}, !child->children.empty()};
    for (const RegistryValue& value : child->values) key.values.push_back({value.name, value.type, value.data});
    keys.push_back(std::move(key));
    ListKeys(root, *child, childPath, keys);
  }
}

}  // namespace

std::vector<ListedRegistryKey> ListRegistry() {
  const RegistryTree tree = LoadTree();
  std::vector<ListedRegistryKey> keys;
  // Roots are visited in kRegistryRoots order, so their keys appear grouped in that order.
  for (RegistryRoot root : kRegistryRoots) ListKeys(root, tree.RootNode(root), "", keys);
  return keys;
}

}  // namespace emulated

namespace {

using emulated::ChangeGate;
using emulated::LoadTree;
using emulated::RegistryFile;
using emulated::RegistryTree;

// Each save rewrites the full text of the tree.
bool SaveTree(const RegistryTree& tree) { return WriteFileBytes(RegistryFile(), tree.Text()); }

// Makes root\path exist; false when the registry file cannot be written.
bool MakeKey(RegistryRoot root, const std::string& path) {
  RegistryTree tree = LoadTree();
  // A key that already exists returns true before the gate is taken, so only an actual creation
  // can be refused.
  if (tree.Find(root, path)) return true;
  ChangeGate gate;
  if (gate.Refused()) return false;
  tree.Make(root, path);
  return SaveTree(tree);
}

}  // namespace

// Only the root and path are kept. Each read or write reloads the file and finds the node again,
// so a key deleted in the meantime reads as missing.
struct RegistryKey::Impl {
  RegistryRoot root;
  std::string path;
};

RegistryKey::RegistryKey() = default;
RegistryKey::RegistryKey(RegistryKey&& other) noexcept = default;
RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept = default;
RegistryKey::~RegistryKey() = default;

RegistryKey RegistryKey::Open(RegistryRoot root, const std::string& path) {
  RegistryKey key;
  // When the key is missing, impl_ stays null and IsOpen reports false.
  if (LoadTree().Find(root, path)) key.impl_ = std::make_unique<Impl>(Impl{root, path});
  return key;
}

RegistryKey RegistryKey::OpenOrCreate(RegistryRoot root, const std::string& path) {
  RegistryKey key;
  if (MakeKey(root, path)) key.impl_ = std::make_unique<Impl>(Impl{root, path});
  return key;
}

bool RegistryKey::IsOpen() const { return impl_ != nullptr; }

std::string RegistryKey::ReadString(const std::string& name) const {
  RegistryTree tree = LoadTree();
  emulated::RegistryNode* node = impl_ ? tree.Find(impl_->root, impl_->path) : nullptr;
  emulated::RegistryValue* value = node ? node->Value(name) : nullptr;
  // A closed key, a missing key or a missing value gives an empty string; a present value of a
  // non-string type throws instead.
  if (!value) return "";
  if (value->type != kRegString && value->type != kRegExpandString)
    throw ERegistryException("Invalid data type for '" + name + "'");
  // Stored strings may carry their terminating zero, as Windows keeps them.
  return value->data.substr(0, value->data.find('\0'));
}

void RegistryKey::WriteString(const std::string& name, const std::string& value) {
  WriteValue(name, RegistryString(value));
}

void RegistryKey::WriteInteger(const std::string& name, uint32_t value) { WriteValue(name, RegistryNumber(value)); }

std::optional<uint32_t> RegistryKey::ReadInteger(const std::string& name) const {
  RegistryTree tree = LoadTree();
  emulated::RegistryNode* node = impl_ ? tree.Find(impl_->root, impl_->path) : nullptr;
  emulated::RegistryValue* value = node ? node->Value(name) : nullptr;
  // Only a DWORD of exactly four bytes is read.
  if (!value || value->type != kRegDword || value->data.size() != 4) return std::nullopt;
  uint32_t number = 0;
  // The bytes are little-endian: 01 00 00 00 gives 1.
  for (size_t i = 0; i < 4; ++i) number |= static_cast<uint32_t>(static_cast<unsigned char>(value->data[i])) << (8 * i);
  return number;
}

std::optional<RegistryData> RegistryKey::ReadValue(const std::string& name) const {
  RegistryTree tree = LoadTree();
  emulated::RegistryNode* node = impl_ ? tree.Find(impl_->root, impl_->path) : nullptr;
  emulated::RegistryValue* value = node ? node->Value(name) : nullptr;
  if (!value) return std::nullopt;
  return RegistryData{value->type, value->data};
}

void RegistryKey::WriteValue(const std::string& name, const RegistryData& data) { PutValue(name, data.type, data.bytes); }

// Returns false when the gate refuses, the key is closed or missing, the value is absent, or the
// save fails.
bool RegistryKey::DeleteValue(const std::string& name) {
  ChangeGate gate;
  if (gate.Refused()) return false;
  RegistryTree tree = LoadTree();
  emulated::RegistryNode* node = impl_ ? tree.Find(impl_->root, impl_->path) : nullptr;
  emulated::RegistryValue* value = node ? node->Value(name) : nullptr;
  if (!value) return false;
  // The pointer difference turns the found value into its position for erase.
  node->values.erase(node->values.begin() + (value - node->values.data()));
  return SaveTree(tree);
}

bool RegistryKey::IsEmpty() const {
  RegistryTree tree = LoadTree();
  const emulated::RegistryNode* node = impl_ ? tree.Find(impl_->root, impl_->path) : nullptr;
  // A closed or missing key counts as not empty.
  return node && node->values.empty() && node->children.empty();
}

// Every failure throws: a refused gate, a closed or missing key, or a failed save. The key must
// already exist, since Find does not create it.
void RegistryKey::PutValue(const std::string& name, unsigned type, const std::string& data) {
  ChangeGate gate;
  if (gate.Refused()) throw ERegistryException("Failed to set data for '" + name + "'");
  RegistryTree tree = LoadTree();
  emulated::RegistryNode* node = impl_ ? tree.Find(impl_->root, impl_->path) : nullptr;
  if (!node) throw ERegistryException("Failed to set data for '" + name + "'");
  if (emulated::RegistryValue* existing = node->Value(name))
    *existing = {existing->name, type, data};
  else
    node->values.push_back({name, type, data});
  if (!SaveTree(tree)) throw ERegistryException("Failed to set data for '" + name + "'");
}

std::string ReadRegistryString(RegistryRoot root, const std::string& path, const std::string& name) {
  RegistryKey key = RegistryKey::Open(root, path);
  return key.IsOpen() ? key.ReadString(name) : "";
}

std::string ReadRegistryPathText(RegistryRoot root, const std::string& path, const std::string& name) {
  RegistryTree tree = LoadTree();
  emulated::RegistryNode* node = tree.Find(root, path);
  const emulated::RegistryValue* value = node ? node->Value(name) : nullptr;
  // Only string types are read; anything else, or a missing value, gives an empty string.
  if (!value || (value->type != kRegString && value->type != kRegExpandString)) return "";
  const std::string text = value->data.substr(0, value->data.find('\0'));
  // A plain string is returned as stored, and only the expandable type is expanded.
  if (value->type == kRegString) return text;
  const std::string windows = WindowsFolder();
  return emulated::ExpandVariables(text, [&windows](const std::string& variable) -> std::optional<std::string> {
    const std::string folded = emulated::FoldedName(variable);
    // SystemRoot and windir expand to the Windows folder. SystemDrive expands to its first two
    // characters, so "C:\windows" gives "C:". Any other variable is answered with nullopt.
    if (folded == emulated::FoldedName("SystemRoot") || folded == emulated::FoldedName("windir")) return windows;
    if (folded == emulated::FoldedName("SystemDrive")) return windows.substr(0, 2);
    return std::nullopt;
  });
}

void CreateRegistryKey(RegistryRoot root, const std::string& path) {
  if (!MakeKey(root, path)) throw ERegistryException("Failed to create key " + path);
}

bool DeleteRegistryKey(RegistryRoot root, const std::string& path) {
  ChangeGate gate;
  if (gate.Refused()) return false;
  RegistryTree tree = LoadTree();
  // Remove drops the node along with all of its subkeys and values.
  return tree.Remove(root, path) && SaveTree(tree);
}

bool DeleteEmptyRegistryKey(RegistryRoot root, const std::string& path) {
  ChangeGate gate;
  if (gate.Refused()) return false;
  RegistryTree tree = LoadTree();
  const emulated::RegistryNode* node = tree.Find(root, path);
  // Refuses when the key is missing or still holds any value or subkey.
  if (!node || !node->values.empty() || !node->children.empty()) return false;
  return tree.Remove(root, path) && SaveTree(tree);
}

bool RegistryKeyExists(RegistryRoot root, const std::string& path) { return LoadTree().Find(root, path); }

namespace emulated {

// Unlike PutValue, this creates any missing keys along path, so it needs no opened key.
void PutRegistryValue(RegistryRoot root, const std::string& path, const std::string& name, unsigned type,
                      const std::string& data) {
  ChangeGate gate;
  RegistryTree tree = LoadTree();
  RegistryNode& node = tree.Make(root, path);
  if (RegistryValue* existing = node.Value(name))
    *existing = {existing->name, type, data};
  else
    node.values.push_back({name, type, data});
  if (!SaveTree(tree)) throw ERegistryException("Failed to set data for '" + name + "'");
}

}  // namespace emulated
}  // namespace platform
