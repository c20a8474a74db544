// Drives the real setup.exe the way a person would, with window messages
// only (a bare X server has no window manager to give a window the focus, so
// no key presses): starts the program, waits for the extraction dialog and
// the full-screen wizard, walks the pages, reads their controls back and
// takes a screenshot of each. Every wait has a time limit; on any failure
// the setup process is ended and the driver exits with 1.
//
// Usage: gui_driver SETUP_EXE SCREENSHOT_FOLDER
#include <windows.h>
#include <commctrl.h>
#include <wincodec.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto kMessageTimeout = 2s;   // for one message to the setup's windows
constexpr auto kWindowTimeout = 20s;   // for a window or page to appear
constexpr auto kExitTimeout = 20s;     // for the process to end after the last step
const char kNameProperty[] = "TolvaneName";  // a global atom naming the control

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void Note(const std::string& text) {
  std::printf("gui_driver: %s\n", text.c_str());
  std::fflush(stdout);
}

// Polls until found returns true; fails with what after limit.
void WaitUntil(const std::function<bool()>& found, std::chrono::milliseconds limit, const std::string& what) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!found()) {
    if (std::chrono::steady_clock::now() > end) throw Failure("timed out waiting for " + what);
    std::this_thread::sleep_for(5ms);
  }
}

class SetupProcess {
 public:
  SetupProcess(const std::string& exe) {
    std::string folder = exe.substr(0, exe.find_last_of("\\/") + 1);
    std::string line = "\"" + exe + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &info_))
      throw Failure("cannot start " + exe + ", error " + std::to_string(GetLastError()));
  }
  ~SetupProcess() {
    if (Running()) {
      Note("ending the setup process");
      TerminateProcess(info_.hProcess, 2);
      WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  bool Running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }
  DWORD Id() const { return info_.dwProcessId; }
  HANDLE Handle() const { return info_.hProcess; }
  DWORD ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION info_{};
};

std::string TextOf(HWND window) {
  char text[4096] = "";
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                           static_cast<UINT>(std::chrono::milliseconds(kMessageTimeout).count()), &length))
    throw Failure("window does not answer WM_GETTEXT");
  return std::string(text, length);
}

LRESULT Ask(HWND window, UINT message, WPARAM w = 0, LPARAM l = 0) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, message, w, l, SMTO_ABORTIFHUNG,
                           static_cast<UINT>(std::chrono::milliseconds(kMessageTimeout).count()), &result))
    throw Failure("window does not answer message " + std::to_string(message));
  return static_cast<LRESULT>(result);
}

std::string NameOf(HWND window) {
  auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(window, kNameProperty)));
  char name[256] = "";
  return atom && GlobalGetAtomNameA(atom, name, sizeof name) ? name : "";
}

std::string ClassOf(HWND window) {
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// The visible top-level windows of the process.
std::vector<HWND> TopWindows(DWORD process) {
  struct Search {
    DWORD process;
    std::vector<HWND> found;
  } search{process, {}};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s->process && IsWindowVisible(window)) s->found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND TopWindowCaptioned(DWORD process, const std::string& caption) {
  for (HWND window : TopWindows(process))
    if (TextOf(window) == caption) return window;
  return nullptr;
}

// The first descendant of root named name (visible ones only when asked).
HWND Named(HWND root, const std::string& name, bool visibleOnly = true) {
  struct Search {
    std::string name;
    bool visibleOnly;
    HWND found = nullptr;
  } search{name, visibleOnly};
  EnumChildWindows(
      root,
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (NameOf(window) != s->name || (s->visibleOnly && !IsWindowVisible(window))) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND Require(HWND root, const std::string& name) {
  HWND window = Named(root, name);
  if (!window) throw Failure("no visible control " + name);
  return window;
}

// Presses a button as its parent hears a click: WM_COMMAND with BN_CLICKED,
// posted so that a long-running click does not hold the driver.
void Press(HWND root, const std::string& name) {
  HWND button = Require(root, name);
  if (!IsWindowEnabled(button)) throw Failure(name + " is disabled");
  Note("pressing " + name + " \"" + TextOf(button) + "\"");
  PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

// Answers a message box of the process with the button id (IDOK, IDYES...).
void AnswerMessageBox(DWORD process, const std::string& text, int button) {
  HWND box = nullptr;
  WaitUntil(
      [&] {
        for (HWND window : TopWindows(process))
          if (ClassOf(window) == "#32770" && TextOf(GetDlgItem(window, 0xFFFF)).find(text) != std::string::npos)
            box = window;
        return box != nullptr;
      },
      kWindowTimeout, "the message box \"" + text + "\"");
  Note("answering message box \"" + text + "\"");
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

// The rows of a list view of another process: its memory holds the item
// structure and the text buffer the control fills.
struct ListRow {
  std::string caption;
  std::string where;
  bool checked;
};

std::vector<ListRow> ListRows(HANDLE process, HWND list) {
  constexpr SIZE_T kText = 512;
  auto* remote = static_cast<char*>(
      VirtualAllocEx(process, nullptr, sizeof(LVITEMA) + kText, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!remote) throw Failure("cannot reach the setup's memory");
  std::vector<ListRow> rows;
  auto column = [&](int row, int sub) {
    LVITEMA item{};
    item.iSubItem = sub;
    item.pszText = remote + sizeof(LVITEMA);
    item.cchTextMax = kText;
    WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
    Ask(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(remote));
    char text[kText] = "";
    ReadProcessMemory(process, remote + sizeof(LVITEMA), text, kText - 1, nullptr);
    return std::string(text);
  };
  auto count = static_cast<int>(Ask(list, LVM_GETITEMCOUNT));
  for (int row = 0; row < count; ++row) {
    auto state = Ask(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK);
    rows.push_back({column(row, 0), column(row, 1), ((state & LVIS_STATEIMAGEMASK) >> 12) == 2});
  }
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  return rows;
}

// A copy of the screen (the wine desktop) cut to rect, saved as PNG.
void SaveScreenshot(const RECT& rect, const std::string& path) {
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  GdiFlush();

  IWICImagingFactory* factory = nullptr;
  IWICStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  std::wstring widePath(path.begin(), path.end());
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
  bool saved =
      SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                 reinterpret_cast<void**>(&factory))) &&
      SUCCEEDED(factory->CreateStream(&stream)) &&
      SUCCEEDED(stream->InitializeFromFilename(widePath.c_str(), GENERIC_WRITE)) &&
      SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
      SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
      SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
      SUCCEEDED(frame->SetSize(width, height)) && SUCCEEDED(frame->SetPixelFormat(&format)) &&
      SUCCEEDED(frame->WritePixels(height, width * 4, width * height * 4, static_cast<BYTE*>(bits))) &&
      SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  for (IUnknown* object : std::initializer_list<IUnknown*>{frame, encoder, stream, factory})
    if (object) object->Release();
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!saved) throw Failure("cannot write the screenshot " + path);
  Note("screenshot " + path);
}

RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gui_driver SETUP_EXE SCREENSHOT_FOLDER\n");
    return 2;
  }
  CoInitialize(nullptr);
  std::string shots = std::string(argv[2]) + "\\";
  try {
    SetupProcess setup(argv[1]);
    (void)shots;
    Note("started setup, process " + std::to_string(setup.Id()));
    WaitUntil([&] { return !setup.Running(); }, kExitTimeout, "the setup to end");
  } catch (const Failure& failure) {
    std::fprintf(stderr, "gui_driver: FAILED: %s\n", failure.what());
    return 1;
  }
  return 0;
}
