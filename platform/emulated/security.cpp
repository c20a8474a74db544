// Private and administrators' folders on the emulated platform: a host
// folder only its owner may open, the rules asked for kept beside it and
// recorded.
#include <errno.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "platform/emulated/change_gate.h"
#include "platform/emulated/requests.h"
#include "platform/emulated/sandbox.h"
#include "platform/emulated/sandbox_state.h"
#include "platform/files.h"
#include "platform/path_text.h"

namespace platform {
namespace {

constexpr const char* kRulesName = "user.tolvane.dacl";
// wine's user, so that both backends name the same one.
constexpr const char* kUserSid = "S-1-5-21-0-0-0-1000";

// mkdir fails on any existing name, a symbolic link's included.
bool CreateFolderWithRules(const std::string& path, const std::string& rules) {
  if (emulated::ChangeGate gate; gate.Refused()) return false;
  auto host = emulated::HostPath(path);
  if (!host || ::mkdir(host->c_str(), 0700) != 0) return false;
  emulated::NoteEntryAdded(*host);
  setxattr(host->c_str(), kRulesName, rules.data(), rules.size(), 0);
  std::string folder = FullPath(path);
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  emulated::RecordSecurity({folder, rules});
  return true;
}

}  // namespace

namespace emulated {

namespace {

// Whether the folder of hostPath has rules, which hostPath then has too.
bool CopyRulesOfFolder(const std::string& hostPath) {
  const std::string folder = hostPath.substr(0, hostPath.find_last_of('/'));
  char rules[512];
  const ssize_t length = getxattr(folder.c_str(), kRulesName, rules, sizeof rules);
  return length > 0 && lsetxattr(hostPath.c_str(), kRulesName, rules, static_cast<size_t>(length), 0) == 0;
}

}  // namespace

bool TakeRulesOfFolder(const std::string& hostPath) {
  if (CopyRulesOfFolder(hostPath) || lremovexattr(hostPath.c_str(), kRulesName) == 0) return true;
  return errno != ENOENT && errno != ENOTDIR;
}

void GiveRulesOfFolder(const std::string& newHostPath) { CopyRulesOfFolder(newHostPath); }

}  // namespace emulated

std::string CurrentUserSid() { return kUserSid; }

bool CreatePrivateFolder(const std::string& path) {
  return CreateFolderWithRules(path, PrivateAccessRules(CurrentUserSid()));
}

bool CreateAdministratorsFolder(const std::string& path) {
  return CreateFolderWithRules(path, AdministratorsAccessRules());
}

bool OnlyAdministratorsMayChange(const std::string& path) {
  const uint32_t attributes = ReadAttributes(path);
  return attributes != kInvalidAttributes && (attributes & kAttrDirectory) && !(attributes & kAttrReparsePoint) &&
         ReadAccessRules(path) == AdministratorsAccessRules();
}

bool InheritAccessRules(const std::string& path) {
  const std::string full = FullPath(path);
  if (const auto spelt = emulated::SpeltHostPath(full); spelt && emulated::TakeRulesOfFolder(*spelt)) return true;
  const auto entry = emulated::FindHostEntry(full);
  return entry && emulated::TakeRulesOfFolder(entry->path);
}

std::string ReadAccessRules(const std::string& path) {
  auto host = emulated::HostPath(path);
  char rules[512];
  const ssize_t length = host ? lgetxattr(host->c_str(), kRulesName, rules, sizeof rules) : -1;
  return length > 0 ? std::string(rules, static_cast<size_t>(length)) : "";
}

}  // namespace platform
