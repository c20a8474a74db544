#include "app/Routines.h"

#include <array>

namespace setup {

namespace {

struct ShellFolderKind {
  const char* valueName;
  const char* fallback;  // below the Windows folder
};

constexpr std::array<ShellFolderKind, 3> kShellFolderKinds = {{
    {"Desktop", "Desktop"},
    {"Programs", "Start Menu\\Programs"},
    {"Start Menu", "Start Menu"},
}};

const ShellFolderKind& ShellFolderKindOf(int kind) {
  return kShellFolderKinds.at(static_cast<size_t>(kind));
}

constexpr std::array<std::pair<const char*, TFontStyle>, 4> kFontStyleNames = {{
    {"fsBold", fsBold},
    {"fsItalic", fsItalic},
    {"fsUnderline", fsUnderline},
    {"fsStrikeOut", fsStrikeOut},
}};

}  // namespace

void SplitFirst(std::string& text, char delimiter, std::string& token) {
  const auto position = text.find(delimiter);
  if (position == std::string::npos) {
    token = std::move(text);
    text.clear();
    return;
  }
  token = text.substr(0, position);
  text.erase(0, position + 1);
}

void SplitLast(std::string& text, char delimiter, std::string& token) {
  const auto position = text.rfind(delimiter);
  if (position == std::string::npos) {
    token = std::move(text);
    text.clear();
    return;
  }
  token = text.substr(position + 1);
  text.erase(position);
}

std::string SystemDriveOf(const std::string& windowsDir) { return windowsDir.substr(0, 3); }

const char* ShellFolderValueName(int kind) { return ShellFolderKindOf(kind).valueName; }

std::string ShellFolderFrom(int kind, const std::optional<std::string>& shellFoldersValue,
                            const std::string& windowsDir) {
  if (shellFoldersValue) return *shellFoldersValue + "\\";
  return windowsDir + "\\" + ShellFolderKindOf(kind).fallback + "\\";
}

TFontStyles ParseFontStyles(const std::string& styleList) {
  TFontStyles styles = 0;
  std::string rest = styleList;
  std::string name;
  while (rest.find(',') != std::string::npos) {
    SplitFirst(rest, ',', name);
    for (const auto& [styleName, style] : kFontStyleNames) {
      if (name == styleName) styles |= style;
    }
  }
  return styles;
}

}  // namespace setup
