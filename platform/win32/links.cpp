// Shell links through the shell's COM objects.
#include "platform/links.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <memory>
#include <vector>

#include "platform/win32/com_support.h"
#include "platform/win32/wide_text.h"

namespace platform {
namespace {

using win32::ComRef;
using win32::ComScope;

// Two interfaces of the same shell link object; each ComRef releases its own reference.
struct LinkObject {
  ComRef<IShellLinkW> link;
  ComRef<IPersistFile> file;
};

// If QueryInterface fails, linkRef releases the link as it goes out of scope.
std::optional<LinkObject> CreateLinkObject() {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return std::nullopt;
  ComRef<IShellLinkW> linkRef(link);
  IPersistFile* file = nullptr;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) return std::nullopt;
  return LinkObject{std::move(linkRef), ComRef<IPersistFile>(file)};
}

// Reads one text field of a link through a getter taking (buffer, size).
template <class Getter>
std::string Field(Getter get) {
  // The last character is forced to zero, so a getter that fills the whole 1024-character buffer
  // still gives a terminated string. A failing getter gives "".
  std::vector<wchar_t> buffer(1024, L'\0');
  if (FAILED(get(buffer.data(), static_cast<int>(buffer.size())))) return "";
  buffer.back() = L'\0';
  return Utf8FromWide(buffer.data());
}

}  // namespace

// com is declared before object, so the interfaces are released before COM is uninitialized. The
// setters' results are ignored; only Save decides the result.
bool SaveShellLink(const ShellLink& link, const std::string& linkPath) {
  ComScope com;
  auto object = CreateLinkObject();
  if (!object) return false;
  IShellLinkW& shell = *object->link;
  shell.SetPath(WideFromUtf8(link.target).c_str());
  if (!link.arguments.empty()) shell.SetArguments(WideFromUtf8(link.arguments).c_str());
  shell.SetWorkingDirectory(WideFromUtf8(link.workingFolder).c_str());
  if (!link.description.empty()) shell.SetDescription(WideFromUtf8(link.description).c_str());
  shell.SetIconLocation(WideFromUtf8(link.iconPath).c_str(), link.iconIndex);
  shell.SetShowCmd(link.showCommand);
  return SUCCEEDED(object->file->Save(WideFromUtf8(linkPath).c_str(), FALSE));
}

std::optional<ShellLink> LoadShellLink(const std::string& linkPath) {
  ComScope com;
  auto object = CreateLinkObject();
  // Returns nullopt when the link object cannot be made or the file cannot be loaded.
  if (!object || FAILED(object->file->Load(WideFromUtf8(linkPath).c_str(), STGM_READ))) return std::nullopt;
  IShellLinkW& shell = *object->link;
  ShellLink link;
  // SLGP_RAWPATH returns the target as stored, without expanding environment variables.
  link.target = Field([&](wchar_t* buffer, int size) { return shell.GetPath(buffer, size, nullptr, SLGP_RAWPATH); });
  link.arguments = Field([&](wchar_t* buffer, int size) { return shell.GetArguments(buffer, size); });
  link.workingFolder = Field([&](wchar_t* buffer, int size) { return shell.GetWorkingDirectory(buffer, size); });
  link.description = Field([&](wchar_t* buffer, int size) { return shell.GetDescription(buffer, size); });
  // GetIconLocation writes the icon index straight into link.iconIndex.
  link.iconPath = Field([&](wchar_t* buffer, int size) { return shell.GetIconLocation(buffer, size, &link.iconIndex); });
  shell.GetShowCmd(&link.showCommand);
  return link;
}

}  // namespace platform
