// The built-in pictures as resources of the running program.
#include <windows.h>

#include "ui/builtin_pictures.h"

namespace ui {

std::span<const uint8_t> BuiltinPictureBytes(BuiltinPicture picture) {
  static const char* const names[] = {"SIDE_PANEL", "CHECK_MARK", "UNINSTALL", "BACKGROUND_TILE"};
  HRSRC resource = FindResourceA(nullptr, names[static_cast<int>(picture)], MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
  if (!loaded) return {};
  return {static_cast<const uint8_t*>(LockResource(loaded)), SizeofResource(nullptr, resource)};
}

}  // namespace ui
