// The rules of private and administrators' folders, the same on both backends.
#include "platform/files.h"

namespace platform {

// D: a DACL, P: protected (nothing inherited from the parent); each entry
// allows (A) full access (FA) and is inherited by files (OI) and folders
// (CI) made inside: SYSTEM (SY), the Administrators (BA), the user.
std::string PrivateAccessRules(const std::string& userSid) {
  return AdministratorsAccessRules() + "(A;OICI;FA;;;" + userSid + ")";
}

// The same without the user: what no one but an administrator may change.
std::string AdministratorsAccessRules() { return "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"; }

}  // namespace platform
