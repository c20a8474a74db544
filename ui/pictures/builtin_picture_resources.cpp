// The built-in pictures as resources of the running program.
#include <windows.h>

#include "ui/builtin_picture_data.h"

namespace ui {

std::span<const uint8_t> BuiltinPictureBytes(const std::string& name, int scale) {
  const int firstId = scale == 1 ? 100 : scale == 2 ? 200 : 0;  // as in pictures.rc
  const int index = BuiltinPictureIndex(name);
  HRSRC resource =
      index < 0 || !firstId ? nullptr : FindResourceA(nullptr, MAKEINTRESOURCEA(firstId + index), RT_RCDATA);
  HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
  if (!loaded) return {};
  return {static_cast<const uint8_t*>(LockResource(loaded)), SizeofResource(nullptr, resource)};
}

}  // namespace ui
