// Private folders, DACLs and the process token.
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

bool CreatePrivateFolder(const std::string& path) {
  const std::string sid = CurrentUserSid();
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (sid.empty() || !ConvertStringSecurityDescriptorToSecurityDescriptorW(WideFromUtf8(PrivateAccessRules(sid)).c_str(),
                                                                           SDDL_REVISION_1, &descriptor, nullptr))
    return false;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  // CreateDirectory fails on any existing name, a junction's included.
  const bool created = CreateDirectoryW(WideFromUtf8(path).c_str(), &attributes) != 0;
  LocalFree(descriptor);
  return created;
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
