// Private and administrators' folders, DACLs, the machine's data folder
// and the process token.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "platform/files.h"
#include "platform/shell.h"
#include "platform/win32/wide_text.h"

namespace platform {
namespace {

// The process token's information of one class; empty when it cannot be read.
std::vector<char> TokenInformation(TOKEN_INFORMATION_CLASS kind) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, kind, nullptr, 0, &size);
  std::vector<char> information(size);
  if (size == 0 || !GetTokenInformation(token, kind, information.data(), size, &size)) information.clear();
  CloseHandle(token);
  return information;
}

}  // namespace

std::string CurrentUserSid() {
  const std::vector<char> user = TokenInformation(TokenUser);
  wchar_t* text = nullptr;
  if (user.empty() || !ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid, &text))
    return "";
  std::string sid = Utf8FromWide(text);
  LocalFree(text);
  return sid;
}

namespace {

// CreateDirectory fails on any existing name, a junction's included.
bool CreateFolderWithRules(const std::string& path, const std::string& rules) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(WideFromUtf8(rules).c_str(), SDDL_REVISION_1, &descriptor,
                                                           nullptr))
    return false;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  const bool created = CreateDirectoryW(WideFromUtf8(path).c_str(), &attributes) != 0;
  LocalFree(descriptor);
  return created;
}

// The rights that change a folder, what it holds or who may change it.
constexpr ACCESS_MASK kChangingRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES |
                                        FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                                        GENERIC_ALL | MAXIMUM_ALLOWED;

class TrustedSids {
 public:
  TrustedSids() : user_(TokenInformation(TokenUser)) {}
  bool Contain(PSID sid) const {
    return IsWellKnownSid(sid, WinLocalSystemSid) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid) ||
           (!user_.empty() && EqualSid(sid, reinterpret_cast<const TOKEN_USER*>(user_.data())->User.Sid));
  }

 private:
  std::vector<char> user_;
};

bool OnlyTrustedMayChange(PSID owner, PACL dacl) {
  const TrustedSids trusted;
  if (!owner || !dacl || !trusted.Contain(owner)) return false;  // no DACL lets everyone in
  for (DWORD index = 0; index < dacl->AceCount; ++index) {
    void* entry = nullptr;
    if (!GetAce(dacl, index, &entry)) return false;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    if (header->AceFlags & INHERIT_ONLY_ACE) continue;  // for what is made inside, which inherits it
    if (header->AceType == ACCESS_DENIED_ACE_TYPE) continue;
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) return false;  // kinds we do not read
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    if ((allowed->Mask & kChangingRights) && !trusted.Contain(sid)) return false;
  }
  return true;
}

}  // namespace

bool CreatePrivateFolder(const std::string& path) {
  const std::string sid = CurrentUserSid();
  return !sid.empty() && CreateFolderWithRules(path, PrivateAccessRules(sid));
}

bool CreateAdministratorsFolder(const std::string& path) {
  return CreateFolderWithRules(path, AdministratorsAccessRules());
}

bool OnlyAdministratorsMayChange(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return false;
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(WideFromUtf8(path).c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                            &owner, nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  const bool trusted = OnlyTrustedMayChange(owner, dacl);
  LocalFree(descriptor);
  return trusted;
}

// An empty DACL, unprotected: the system fills it with what the folder
// passes on and drops the entries the file brought along.
bool InheritAccessRules(const std::string& path) {
  ACL empty;
  if (!InitializeAcl(&empty, sizeof empty, ACL_REVISION)) return false;
  std::wstring wide = WideFromUtf8(path);
  return SetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT,
                               DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                               &empty, nullptr) == ERROR_SUCCESS;
}

std::string ReadAccessRules(const std::string& path) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(WideFromUtf8(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                            nullptr, &descriptor) != ERROR_SUCCESS)
    return "";
  wchar_t* text = nullptr;
  std::string rules;
  if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                           &text, nullptr)) {
    rules = Utf8FromWide(text);
    LocalFree(text);
  }
  LocalFree(descriptor);
  return rules;
}

// Windows without elevation (XP) cannot tell: an administrator there holds
// every right, so the answer is yes.
bool ProcessIsElevated() {
  const std::vector<char> elevation = TokenInformation(TokenElevation);
  return elevation.size() < sizeof(TOKEN_ELEVATION) ||
         reinterpret_cast<const TOKEN_ELEVATION*>(elevation.data())->TokenIsElevated != 0;
}

}  // namespace platform
