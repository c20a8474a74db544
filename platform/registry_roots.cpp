/*
 * Maps each RegistryRoot to the name Windows gives its predefined key.
 */
#include "platform/registry.h"

namespace platform {

const char* RegistryRootName(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::LocalMachine:
      return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::CurrentUser:
      return "HKEY_CURRENT_USER";
    case RegistryRoot::ClassesRoot:
      return "HKEY_CLASSES_ROOT";
    case RegistryRoot::Users:
      return "HKEY_USERS";
    case RegistryRoot::CurrentConfig:
      return "HKEY_CURRENT_CONFIG";
  }
  // Reached only for a value outside the enumeration, which gets an empty name.
  return "";
}

}  // namespace platform
