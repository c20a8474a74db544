// The pictures built into the program, by name, with the size each is
// designed at (96-DPI units). Both backends know them by these names.
#pragma once

#include <array>

#include "ui/geometry.h"

namespace ui {

struct BuiltinPicture {
  const char* name;
  Size designedSize;
};

// Side panels of the wizard pages, stretched over their framed panels.
constexpr BuiltinPicture kWelcomeSidePicture = {"welcome-side", {85, 211}};
constexpr BuiltinPicture kFolderSidePicture = {"folder-side", {85, 211}};
constexpr BuiltinPicture kShortcutsSidePicture = {"shortcuts-side", {85, 211}};
constexpr BuiltinPicture kReadySidePicture = {"ready-side", {85, 211}};
constexpr BuiltinPicture kFinishedSidePicture = {"finished-side", {85, 211}};
constexpr BuiltinPicture kFailedSidePicture = {"failed-side", {85, 211}};
// The check mark of the install and uninstall steps.
constexpr BuiltinPicture kCheckMarkPicture = {"check-mark", {24, 24}};
// The picture of the uninstall button.
constexpr BuiltinPicture kUninstallButtonPicture = {"uninstall-button", {32, 32}};
// The small picture behind the setup screen's picture effects.
constexpr BuiltinPicture kBackgroundPicture = {"background", {64, 64}};

constexpr std::array<BuiltinPicture, 9> kBuiltinPictures = {
    kWelcomeSidePicture, kFolderSidePicture,      kShortcutsSidePicture, kReadySidePicture,  kFinishedSidePicture,
    kCheckMarkPicture,   kUninstallButtonPicture, kBackgroundPicture,    kFailedSidePicture,
};

}  // namespace ui
