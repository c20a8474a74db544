// Opening a file as the signed-in user: the desktop's own shell (Explorer)
// is asked to open it, so the program gets Explorer's token, not ours.
#include <windows.h>
#include <exdisp.h>
#include <shldisp.h>
#include <shlobj.h>

#include "platform/shell.h"
#include "platform/win32/com_support.h"
#include "platform/win32/wide_text.h"

// shellapi.h's ShellExecute macro would rename IShellDispatch2's method.
#undef ShellExecute

namespace platform {
namespace {

using win32::ComRef;

// Holds a VARIANT and clears it once.
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  explicit Variant(const std::string& text) : Variant() {
    if (text.empty()) return;
    value_.vt = VT_BSTR;
    value_.bstrVal = SysAllocString(WideFromUtf8(text).c_str());
  }
  explicit Variant(int number) : Variant() {
    value_.vt = VT_I4;
    value_.lVal = number;
  }
  ~Variant() { VariantClear(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT* Pointer() { return &value_; }
  const VARIANT& Value() const { return value_; }

 private:
  VARIANT value_;
};

// Asks object for another of its interfaces; null when it has none.
template <class T>
ComRef<T> Query(IUnknown* object, REFIID id) {
  void* found = nullptr;
  if (!object || FAILED(object->QueryInterface(id, &found))) return nullptr;
  return ComRef<T>(static_cast<T*>(found));
}

ComRef<IDispatch> DesktopWindow() {
  IShellWindows* windows = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                              reinterpret_cast<void**>(&windows))))
    return nullptr;
  ComRef<IShellWindows> windowsRef(windows);
  Variant desktop(CSIDL_DESKTOP), none;
  long handle = 0;
  IDispatch* found = nullptr;
  // S_FALSE: no desktop window is registered.
  if (windows->FindWindowSW(desktop.Pointer(), none.Pointer(), SWC_DESKTOP, &handle, SWFO_NEEDDISPATCH, &found) != S_OK) {
    if (found) found->Release();
    return nullptr;
  }
  return ComRef<IDispatch>(found);
}

// The desktop window's browser, its view, the view's automation object and
// the shell application object behind it.
ComRef<IShellDispatch2> DesktopShellDispatch() {
  ComRef<IDispatch> desktop = DesktopWindow();
  auto services = Query<IServiceProvider>(desktop.get(), IID_IServiceProvider);
  IShellBrowser* browser = nullptr;
  if (!services ||
      FAILED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, reinterpret_cast<void**>(&browser))))
    return nullptr;
  ComRef<IShellBrowser> browserRef(browser);
  IShellView* view = nullptr;
  if (FAILED(browser->QueryActiveShellView(&view))) return nullptr;
  ComRef<IShellView> viewRef(view);
  IDispatch* background = nullptr;
  if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, reinterpret_cast<void**>(&background))))
    return nullptr;
  ComRef<IDispatch> backgroundRef(background);
  auto folderView = Query<IShellFolderViewDual>(background, IID_IShellFolderViewDual);
  IDispatch* application = nullptr;
  if (!folderView || FAILED(folderView->get_Application(&application))) return nullptr;
  ComRef<IDispatch> applicationRef(application);
  return Query<IShellDispatch2>(application, IID_IShellDispatch2);
}

}  // namespace

DesktopShellOpen OpenThroughDesktopShell(const std::string& file, const std::string& parameters,
                                         const std::string& folder, int showCommand) {
  win32::ComScope com;
  ComRef<IShellDispatch2> shell = DesktopShellDispatch();
  if (!shell) return DesktopShellOpen::kNoDesktopShell;
  BSTR fileText = SysAllocString(WideFromUtf8(file).c_str());
  Variant arguments(parameters), directory(folder), defaultVerb, show(showCommand);
  const HRESULT result =
      shell->ShellExecute(fileText, arguments.Value(), directory.Value(), defaultVerb.Value(), show.Value());
  SysFreeString(fileText);
  return SUCCEEDED(result) ? DesktopShellOpen::kOpened : DesktopShellOpen::kFailed;
}

}  // namespace platform
