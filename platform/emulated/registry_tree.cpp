/*
 * Holds the registry as a tree of nodes under fixed roots and converts it to and from a line-based
 * text form. Text writes each node depth-first as a "[path]" header, whose path begins with the
 * root name, followed by one "name"=type:data line per value. Control bytes and the characters the
 * form relies on are percent-escaped. Parse reads those lines back: it makes each header's node
 * and attaches the value lines that follow to it. Key and value names compare with SameFileName.
 * Find, Make and Remove walk a backslash path from a root one name at a time.
 */
#include "platform/emulated/registry_tree.h"

#include <cstring>

#include "platform/emulated/windows_paths.h"
#include "platform/percent_text.h"

namespace platform::emulated {
namespace {

// Control bytes and % " [ ] are escaped, so names and data can never end a header or a quoted name
// early.
bool NeedsEscape(unsigned char c) { return c < 32 || std::strchr("%\"[]", c); }

std::string Escaped(std::string_view text) { return PercentEscape(text, NeedsEscape); }

void WriteNode(const RegistryNode& node, const std::string& path, std::string& out) {
  out += "[" + Escaped(path) + "]\n";
  for (const auto& value : node.values)
    out += "\"" + Escaped(value.name) + "\"=" + std::to_string(value.type) + ":" + Escaped(value.data) + "\n";
  for (const auto& child : node.children) WriteNode(*child, path + "\\" + child->name, out);
}

// A value line "name"=type:data; false when the line has another form.
bool ParseValueLine(std::string_view line, RegistryValue& value) {
  // Because quotes inside names are escaped, the first "= after the opening quote is where the
  // name ends.
  size_t close = line.find("\"=", 1);
  if (line.empty() || line[0] != '"' || close == std::string_view::npos) return false;
  size_t colon = line.find(':', close + 2);
  // At least one digit must sit between "= and the colon.
  if (colon == std::string_view::npos || colon == close + 2) return false;
  unsigned type = 0;
  for (size_t i = close + 2; i < colon; ++i) {
    // Stopping once type exceeds 0xFFFFFFF keeps type * 10 + 9 within 32 bits: at most 2684354559.
    if (line[i] < '0' || line[i] > '9' || type > 0xFFFFFFF) return false;
    type = type * 10 + static_cast<unsigned>(line[i] - '0');
  }
  value = {PercentUnescape(line.substr(1, close - 1)), type, PercentUnescape(line.substr(colon + 1))};
  return true;
}

}  // namespace

std::vector<std::string> RegistryPathNames(const std::string& path) {
  std::vector<std::string> names;
  size_t start = 0;
  // Empty names are skipped, so "\A\\B\" gives A and B. An empty path gives no names, and Find
  // then returns the root itself.
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

RegistryNode* RegistryNode::Child(const std::string& childName) const {
  for (const auto& child : children)
    if (SameFileName(child->name, childName)) return child.get();
  return nullptr;
}

RegistryValue* RegistryNode::Value(const std::string& valueName) {
  for (auto& value : values)
    if (SameFileName(value.name, valueName)) return &value;
  return nullptr;
}

RegistryTree::RegistryTree() {
  // The roots carry their names so that Text can start each header path with them.
  for (RegistryRoot root : kRegistryRoots) Root(root).name = RegistryRootName(root);
}

RegistryTree RegistryTree::Parse(std::string_view text) {
  RegistryTree tree;
  RegistryNode* current = nullptr;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    RegistryValue value;
    // Only a line that both starts with [ and ends with ] is a header.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      std::vector<std::string> names = RegistryPathNames(PercentUnescape(line.substr(1, line.size() - 2)));
      // current is cleared first, so value lines after an empty header or an unknown root name are
      // dropped.
      current = nullptr;
      if (names.empty()) continue;
      const std::string rootName = names.front();
      names.erase(names.begin());
      std::string rest;
      // rest starts with a backslash, which RegistryPathNames skips as an empty name.
      for (const auto& name : names) rest += "\\" + name;
      for (RegistryRoot root : kRegistryRoots)
        if (rootName == RegistryRootName(root)) current = &tree.Make(root, rest);
    } else if (current && ParseValueLine(line, value)) {
      // When a value name repeats under one key, the later line replaces the earlier one.
      if (RegistryValue* existing = current->Value(value.name))
        *existing = std::move(value);
      else
        current->values.push_back(std::move(value));
    }
  }
  return tree;
}

std::string RegistryTree::Text() const {
  std::string out;
  for (const RegistryNode& root : roots_) WriteNode(root, root.name, out);
  return out;
}

RegistryNode* RegistryTree::Find(RegistryRoot root, const std::string& path) {
  RegistryNode* node = &Root(root);
  for (const auto& name : RegistryPathNames(path)) {
    node = node->Child(name);
    if (!node) return nullptr;
  }
  return node;
}

RegistryNode& RegistryTree::Make(RegistryRoot root, const std::string& path) {
  RegistryNode* node = &Root(root);
  for (const auto& name : RegistryPathNames(path)) {
    RegistryNode* child = node->Child(name);
    if (!child) {
      // Missing keys are appended, so new children come after existing ones in the text.
      node->children.push_back(std::make_unique<RegistryNode>(RegistryNode{name, {}, {}}));
      child = node->children.back().get();
    }
    node = child;
  }
  return *node;
}

bool RegistryTree::Remove(RegistryRoot root, const std::string& path) {
  std::vector<std::string> names = RegistryPathNames(path);
  if (names.empty()) return false;
  RegistryNode* parent = &Root(root);
  // Walks to the parent of the last name. A missing ancestor returns false, and erasing the child
  // drops its whole subtree.
  for (size_t i = 0; i + 1 < names.size() && parent; ++i) parent = parent->Child(names[i]);
  if (!parent) return false;
  for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
    if (SameFileName((*it)->name, names.back())) {
      parent->children.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace platform::emulated
