// The rules of a private folder, the same on both backends.
#include "platform/files.h"

namespace platform {

// D: a DACL, P: protected (nothing inherited from the parent); each entry
// allows (A) full access (FA) and is inherited by files (OI) and folders
// (CI) made inside: SYSTEM (SY), the Administrators (BA), the user.
std::string PrivateAccessRules(const std::string& userSid) {
  return "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + userSid + ")";
}

}  // namespace platform
