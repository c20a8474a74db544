// Shell links through the shell's COM objects.
#include "platform/links.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <memory>
#include <vector>

#include "platform/win32/com_support.h"

namespace platform {
namespace {

using win32::ComRef;
using win32::ComScope;
using win32::Wide;

struct LinkObject {
  ComRef<IShellLinkA> link;
  ComRef<IPersistFile> file;
};

std::optional<LinkObject> CreateLinkObject() {
  IShellLinkA* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link))))
    return std::nullopt;
  ComRef<IShellLinkA> linkRef(link);
  IPersistFile* file = nullptr;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) return std::nullopt;
  return LinkObject{std::move(linkRef), ComRef<IPersistFile>(file)};
}

// Reads one text field of a link through a getter taking (buffer, size).
template <class Getter>
std::string Field(Getter get) {
  std::vector<char> buffer(1024, '\0');
  if (FAILED(get(buffer.data(), static_cast<int>(buffer.size())))) return "";
  buffer.back() = '\0';
  return buffer.data();
}

}  // namespace

bool SaveShellLink(const ShellLink& link, const std::string& linkPath) {
  ComScope com;
  auto object = CreateLinkObject();
  if (!object) return false;
  IShellLinkA& shell = *object->link;
  shell.SetPath(link.target.c_str());
  if (!link.arguments.empty()) shell.SetArguments(link.arguments.c_str());
  shell.SetWorkingDirectory(link.workingFolder.c_str());
  if (!link.description.empty()) shell.SetDescription(link.description.c_str());
  shell.SetIconLocation(link.iconPath.c_str(), link.iconIndex);
  shell.SetShowCmd(link.showCommand);
  return SUCCEEDED(object->file->Save(Wide(linkPath).c_str(), FALSE));
}

std::optional<ShellLink> LoadShellLink(const std::string& linkPath) {
  ComScope com;
  auto object = CreateLinkObject();
  if (!object || FAILED(object->file->Load(Wide(linkPath).c_str(), STGM_READ))) return std::nullopt;
  IShellLinkA& shell = *object->link;
  ShellLink link;
  link.target = Field([&](char* buffer, int size) { return shell.GetPath(buffer, size, nullptr, SLGP_RAWPATH); });
  link.arguments = Field([&](char* buffer, int size) { return shell.GetArguments(buffer, size); });
  link.workingFolder = Field([&](char* buffer, int size) { return shell.GetWorkingDirectory(buffer, size); });
  link.description = Field([&](char* buffer, int size) { return shell.GetDescription(buffer, size); });
  link.iconPath = Field([&](char* buffer, int size) { return shell.GetIconLocation(buffer, size, &link.iconIndex); });
  shell.GetShowCmd(&link.showCommand);
  return link;
}

}  // namespace platform
