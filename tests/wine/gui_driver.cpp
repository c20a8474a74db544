// Drives the real setup.exe the way a person would, with window messages
// only (a bare X server has no window manager to give a window the focus, so
// no key presses): starts the program, waits for the extraction dialog and
// the full-screen wizard, walks the pages, reads their controls back and
// takes a screenshot of each. Every wait has a time limit; on any failure
// the setup process is ended and the driver exits with 1.
//
// Usage: gui_driver SETUP_EXE SCREENSHOT_FOLDER [SCENARIO [ARGUMENTS]]
// Scenarios: walk (the default), missing-disk, damaged, welcome-to-finished,
// install, install-fails, uninstall, uninstall-without-log, silent-install,
// silent-uninstall.
// Without arguments the setup starts in its own folder; with them (an installation's title, as its Uninstall
// entry starts it) in the driver's.
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>
#include <wincodec.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/wide_text.h"

namespace {

using platform::Utf8FromWide;
using platform::WideFromUtf8;

using namespace std::chrono_literals;

constexpr auto kMessageTimeout = 2s;   // for one message to the setup's windows
constexpr auto kWindowTimeout = 20s;   // for a window or page to appear
constexpr auto kExitTimeout = 20s;     // for the process to end after the last step
constexpr auto kPaintSettle = 300ms;   // after the setup turned idle, before a screenshot
const wchar_t kNameProperty[] = L"TolvaneName";  // a global atom naming the control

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

// The file tests/wine/message_sender writes its account into.
constexpr const char* kMessageReport = "message-sender.txt";

class SetupProcess {
 public:
  SetupProcess(const std::string& exe, const std::string& arguments) {
    std::string folder = exe.substr(0, exe.find_last_of("\\/") + 1);
    std::string line = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
    std::wstring wideLine = WideFromUtf8(line);
    const std::wstring wideFolder = WideFromUtf8(folder);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Wine now and then refuses the first start after its server restarted
    // (as the walk does for each DPI) with ERROR_INTERNAL_ERROR; a later one works.
    for (int attempt = 1;; ++attempt) {
      if (CreateProcessW(nullptr, wideLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         arguments.empty() ? wideFolder.c_str() : nullptr, &startup, &info_))
        break;
      const DWORD error = GetLastError();
      if (error != ERROR_INTERNAL_ERROR || attempt == 3)
        throw Failure("cannot start " + exe + ", error " + std::to_string(error));
      std::this_thread::sleep_for(1s);
    }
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
  // The setup's process and those it started: the installed setup program
  // uninstalls through a private copy of itself, whose windows these are.
  std::vector<DWORD> Ids() const {
    std::vector<DWORD> ids{info_.dwProcessId};
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
      if (entry.th32ParentProcessID == info_.dwProcessId) ids.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return ids;
  }
  HANDLE Handle() const { return info_.hProcess; }
  DWORD ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION info_{};
};

// The window's text; empty when its thread is too busy to answer in time.
std::string TextOf(HWND window) {
  wchar_t text[4096] = L"";
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                           static_cast<UINT>(std::chrono::milliseconds(kMessageTimeout).count()), &length))
    return "";
  return Utf8FromWide(std::wstring_view(text, length));
}

LRESULT Ask(HWND window, UINT message, WPARAM w = 0, LPARAM l = 0) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, w, l, SMTO_ABORTIFHUNG,
                           static_cast<UINT>(std::chrono::milliseconds(kMessageTimeout).count()), &result))
    throw Failure("window does not answer message " + std::to_string(message));
  return static_cast<LRESULT>(result);
}

std::string NameOf(HWND window) {
  auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropW(window, kNameProperty)));
  wchar_t name[256] = L"";
  return atom && GlobalGetAtomNameW(atom, name, std::size(name)) ? Utf8FromWide(name) : "";
}

std::string ClassOf(HWND window) {
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// The visible top-level windows of the processes.
struct TopWindowSearch {
  std::vector<DWORD> processes;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTopWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TopWindowSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (std::find(search->processes.begin(), search->processes.end(), owner) != search->processes.end() &&
      IsWindowVisible(window))
    search->found.push_back(window);
  return TRUE;
}

std::vector<HWND> TopWindows(const std::vector<DWORD>& processes) {
  TopWindowSearch search{processes, {}};
  EnumWindows(CollectTopWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The first visible descendant of root named name, or null.
struct NamedSearch {
  std::string name;
  HWND found = nullptr;
};

BOOL CALLBACK FindNamed(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<NamedSearch*>(data);
  if (NameOf(window) != search->name || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

HWND Named(HWND root, const std::string& name) {
  NamedSearch search{name};
  EnumChildWindows(root, FindNamed, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The thread of window's process that owns it, suspended for the life of
// this object: nothing of the setup moves while the driver looks.
class HeldThread {
 public:
  explicit HeldThread(HWND window)
      : thread_(OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(window, nullptr))) {
    SuspendThread(thread_);
  }
  ~HeldThread() {
    ResumeThread(thread_);
    CloseHandle(thread_);
  }
  HeldThread(const HeldThread&) = delete;
  HeldThread& operator=(const HeldThread&) = delete;

 private:
  HANDLE thread_;
};

HWND Require(HWND root, const std::string& name) {
  HWND window = Named(root, name);
  if (!window) throw Failure("no visible control " + name);
  return window;
}

// Presses a button as its parent hears a click: WM_COMMAND with BN_CLICKED,
// posted so that a long-running click does not hold the driver.
void Press(HWND button, const std::string& name) {
  Note("pressing " + name + " \"" + TextOf(button) + "\"");
  PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

// The rows of a list view of another process: its memory holds the item
// structure and the text buffer the control fills.
struct ListRow {
  std::string caption;
  std::string where;
  bool checked;
  bool operator==(const ListRow&) const = default;
};

std::vector<ListRow> ListRows(HANDLE process, HWND list) {
  constexpr SIZE_T kText = 512;
  auto* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kText * sizeof(wchar_t),
                                                   MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!remote) throw Failure("cannot reach the setup's memory");
  std::vector<ListRow> rows;
  auto column = [&](int row, int sub) {
    LVITEMW item{};
    item.iSubItem = sub;
    item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(LVITEMW));
    item.cchTextMax = kText;
    WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
    Ask(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote));
    wchar_t text[kText] = L"";
    ReadProcessMemory(process, remote + sizeof(LVITEMW), text, (kText - 1) * sizeof(wchar_t), nullptr);
    return Utf8FromWide(text);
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
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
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

const char kMessageBoxClass[] = "#32770";
const char kQuestionBoxClass[] = "TolvaneBox";  // the ui layer's own box: Yes, No, All
constexpr int kQuestionBoxAll = 1002;            // its third button

// The text of a message box (its static 0xFFFF) or of a question box (its
// one static).
std::string BoxText(HWND box) {
  HWND text = GetDlgItem(box, 0xFFFF);
  return TextOf(text ? text : FindWindowExA(box, nullptr, "Static", nullptr));
}

// A box of the processes of the class whose text contains text (any box
// for an empty text); null if none shows.
HWND BoxOf(const std::vector<DWORD>& processes, const std::string& text = "", const char* boxClass = kMessageBoxClass) {
  for (HWND window : TopWindows(processes))
    if (ClassOf(window) == boxClass && BoxText(window).find(text) != std::string::npos) return window;
  return nullptr;
}

class Walk {
 public:
  Walk(SetupProcess& setup, std::string shots) : setup_(setup), shots_(std::move(shots)) {}

  // Waits for found; a message box nobody expected or the end of the
  // process fails the wait at once.
  void Await(const std::function<bool()>& found, const std::string& what) {
    WaitUntil(
        [&] {
          if (HWND box = BoxOf(setup_.Ids()))
            throw Failure("unexpected message box \"" + BoxText(box) + "\" while waiting for " +
                          what);
          if (!setup_.Running()) throw Failure("setup ended while waiting for " + what);
          return found();
        },
        kWindowTimeout, what);
  }

  HWND AwaitTopWindow(const std::string& name) {
    HWND found = nullptr;
    std::string seen;
    try {
      Await(
          [&] {
            seen.clear();
            for (HWND window : TopWindows(setup_.Ids())) {
              if (NameOf(window) == name) found = window;
              seen += " [" + ClassOf(window) + " \"" + NameOf(window) + "\" \"" + TextOf(window) + "\"]";
            }
            return found != nullptr;
          },
          "the window " + name);
    } catch (const Failure& failure) {
      throw Failure(std::string(failure.what()) + "; the setup's windows:" + seen);
    }
    return found;
  }

  void AwaitPage(HWND screen, const std::string& page) {
    Await([&] { return Named(screen, page) != nullptr; }, "the page " + page);
    Note("on page " + page);
  }

  // Lets the setup finish painting first: it is idle once it waits for
  // input with nothing left to do, paint included.
  // Presses a button once it can be reached, itself and the panels it lies
  // on enabled: the setup takes no click while it unpacks, enters a page or
  // does another button's work.
  void Click(HWND screen, const std::string& name) {
    HWND button = nullptr;
    Await([&] { return (button = Named(screen, name)) && Reachable(button); }, name + " to take a click");
    Press(button, name);
  }

  static bool Reachable(HWND window) {
    for (; window; window = GetParent(window))
      if (!IsWindowEnabled(window)) return false;
    return true;
  }

  void Screenshot(const std::string& name, const RECT& rect) {
    WaitForInputIdle(setup_.Handle(), static_cast<DWORD>(std::chrono::milliseconds(kMessageTimeout).count()));
    std::this_thread::sleep_for(kPaintSettle);
    SaveScreenshot(rect, shots_ + name + ".png");
  }

  void ScreenshotOfScreen(const std::string& name) {
    Screenshot(name, RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  }

  // A picture of rect taken as it is while the setup's thread is held
  // still in the middle of a long operation, as long as window still shows;
  // checks run meanwhile, with no message to the held thread.
  void ScreenshotHeld(HWND window, const RECT& rect, const std::string& name,
                      const std::function<void()>& checks = nullptr) {
    const HeldThread held(window);
    if (!IsWindowVisible(window)) throw Failure(NameOf(window) + " went before its picture " + name + " was taken");
    if (checks) checks();
    SaveScreenshot(rect, shots_ + name + ".png");
  }

  // Sets the edit to all of folder but its last two characters, then types
  // those and a stray character that a backspace takes away again, as
  // characters of a keyboard arrive (UTF-16 units in WM_CHAR).
  void TypeFolder(HWND edit, const std::wstring& folder) {
    const std::wstring start = folder.substr(0, folder.size() - 2);
    Ask(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(start.c_str()));
    Ask(edit, EM_SETSEL, start.size(), start.size());
    for (wchar_t typed : folder.substr(start.size()) + L"\u00DF\b") Ask(edit, WM_CHAR, typed, 1);
  }

  // The extraction dialog, caught while it shows its progress (a quick
  // unpacking leaves no time for messages to it).
  void CatchExtractionDialog(const std::string& picture = "01-extraction") {
    HWND dialog = AwaitTopWindow("UNZIP");
    ScreenshotHeld(dialog, WindowRect(dialog), picture, [&] {
      wchar_t caption[64] = L"";
      GetWindowTextW(dialog, caption, std::size(caption));  // no message for another process's window
      Expect(Utf8FromWide(caption) == "Tolvane - Setup", "the extraction dialog's caption");
      if (!Named(dialog, "ProgressBar1")) throw Failure("no progress bar on the extraction dialog");
    });
  }

  // Waits for the box whose text contains text, takes a picture of it or
  // of the screen behind it when asked, and presses its button (IDOK,
  // IDCANCEL, ..., kQuestionBoxAll).
  void AnswerMessageBox(const std::string& text, int button, const std::string& screenshot = "",
                        const char* boxClass = kMessageBoxClass) {
    HWND box = nullptr;
    WaitUntil(
        [&] {
          box = BoxOf(setup_.Ids(), text, boxClass);
          if (!box && !setup_.Running()) throw Failure("setup ended while waiting for \"" + text + "\"");
          return box != nullptr;
        },
        kWindowTimeout, "the message box \"" + text + "\"");
    Note("message box \"" + BoxText(box) + "\"");
    if (!screenshot.empty()) Screenshot(screenshot, WindowRect(box));
    HWND pressed = GetDlgItem(box, button);
    if (!pressed) throw Failure("the message box has no button " + std::to_string(button));
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(pressed));
    WaitUntil([&] { return !IsWindow(box); }, kWindowTimeout, "the message box to close");
  }

  // The folder browser of Main_Dir, told a folder that does not exist yet:
  // it asks, the driver confirms, the folder is made and becomes the text.
  void BrowseToNewFolder(HWND screen, HWND folderEdit) {
    const std::string folder = "C:\\Tolvane Walk\\New Folder";
    HWND edit = Require(screen, "Main_Dir");
    HWND browse = FindWindowExA(edit, nullptr, "Button", nullptr);
    Note("pressing the browse button of Main_Dir");
    PostMessageA(edit, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(browse), BN_CLICKED), reinterpret_cast<LPARAM>(browse));
    HWND dialog = nullptr, name = nullptr;
    WaitUntil(
        [&] {
          for (HWND window : TopWindows(setup_.Ids()))
            if (ClassOf(window) == "#32770" && (name = FindWindowExA(window, nullptr, "Edit", nullptr))) dialog = window;
          return dialog != nullptr;
        },
        kWindowTimeout, "the folder browser");
    Screenshot("03b-browse", WindowRect(dialog));
    SendMessageTimeoutA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    AnswerMessageBox("does not exist. Create it?", IDYES);
    WaitUntil([&] { return !IsWindow(dialog); }, kWindowTimeout, "the folder browser to close");
    AwaitState([&] { return TextOf(folderEdit) == folder; }, "Main_Dir showing the new folder");
    AwaitState(
        [&] {
          DWORD attributes = GetFileAttributesA(folder.c_str());
          return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        },
               "the new folder made (" + folder + ")");
  }

  // A set whose second segment is missing: two requests for the disk, the
  // segment reader's own box (cancelled), the error, and the end.
  void RunMissingDisk() {
    AwaitTopWindow("UNZIP");
    AnswerMessageBox("Please Insert Disk #2 into Floppy Drive.", IDOK, "06-insert-disk");
    AnswerMessageBox("Please Insert Disk #2 into Floppy Drive.", IDOK);
    AnswerMessageBox("", IDCANCEL, "07-missing-segment");
    AnswerMessageBox("Error Expanding Files!!", IDOK, "08-error-expanding");
    WaitUntil([&] { return !setup_.Running(); }, kExitTimeout, "the setup to end after the failed extraction");
  }

  // A one-file setup whose first segment is damaged: one box names it, and
  // the setup ends.
  void RunDamaged() {
    AwaitTopWindow("UNZIP");
    AnswerMessageBox("The setup files are damaged: disk.001", IDOK, "08b-damaged");
    WaitUntil([&] { return !setup_.Running(); }, kExitTimeout, "the setup to end after refusing its files");
  }

  // A set whose install.cfg asks for the restart option: the welcome page
  // opens first; the wizard is walked on to the Finished page, whose button
  // runs the set's launch programs (tests/wine/message_sender among them,
  // which sends the setup messages and stays a while) and ends the program.
  void RunWelcomeToFinished() {
    HWND screen = AwaitTopWindow("DisplayScreen");
    AwaitPage(screen, "page1");
    ExpectVisible(screen, "Back1", false);
    ExpectVisible(screen, "Next1", true);
    ScreenshotOfScreen("09-welcome");
    Click(screen, "Next1");
    AwaitPage(screen, "Page2");
    ExpectVisible(screen, "Back1", true);
    Click(screen, "Accept");
    for (const char* page : {"Page3", "Page4", "ReadyToInstall"}) {
      AwaitPage(screen, page);
      Click(screen, "Next1");
    }
    AwaitPage(screen, "Finished");
    ExpectVisible(screen, "LaunchItOption", true);
    ExpectVisible(screen, "Panel1", false);
    ScreenshotOfScreen("10-finished");
    ReturnToWindows(screen);
    Click(screen, "Finished1");
    AwaitAnsweredMessages(screen);
    WaitUntil([&] { return !setup_.Running(); }, kExitTimeout, "the setup to end after Finished");
  }

  // While the setup waits for the launched message sender, the sender's
  // messages were answered and the setup answers the driver's too.
  void AwaitAnsweredMessages(HWND screen) {
    const std::string report = shots_ + kMessageReport;
    std::string text;
    AwaitState(
        [&] {
          HANDLE file = CreateFileA(report.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
          if (file == INVALID_HANDLE_VALUE) return false;
          char buffer[256] = "";
          DWORD read = 0;
          ReadFile(file, buffer, sizeof buffer - 1, &read, nullptr);
          CloseHandle(file);
          text.assign(buffer, read);
          return text.find("broadcast") != std::string::npos;
        },
        "the launched program's messages answered");
    Expect(text.find("setup window answered") != std::string::npos && text.find("broadcast answered") != std::string::npos,
           "answers to the launched program: " + text);
    Ask(screen, WM_NULL);  // throws when the setup does not answer in time
    Note("checked the setup answering while it waits for the launched program");
  }

  // The sample set installed from the licence page to Finished into
  // another folder, named in more scripts than any code page holds and
  // partly typed key by key, with other link rows than the offered ones;
  // the script checks what the installation placed.
  void RunInstall() {
    const std::string folder = "C:\\Program Files\\Zo\u00EB Caf\u00E9 \u6771\u4EAC";
    HWND screen = AwaitTopWindow("DisplayScreen");
    AwaitPage(screen, "Page2");
    Click(screen, "Accept");

    AwaitPage(screen, "Page3");
    HWND folderEdit = FindWindowExA(Require(screen, "Main_Dir"), nullptr, "Edit", nullptr);
    AwaitState([&] { return folderEdit && !TextOf(folderEdit).empty(); }, "installation folder in Main_Dir");
    TypeFolder(folderEdit, WideFromUtf8(folder));
    AwaitState([&] { return TextOf(folderEdit) == folder; }, "Main_Dir showing " + folder);
    ScreenshotOfScreen("11-folder-typed");
    Click(screen, "Next1");

    AwaitPage(screen, "Page4");
    HWND list = Require(screen, "ListView1");
    AwaitState([&] { return ListRows(setup_.Handle(), list).size() == 6; }, "six shortcut rows");
    CheckRow(list, 1, false);  // Sample Notes, Desktop
    CheckRow(list, 5, true);   // Read Me, Quick Launch
    AwaitState(
        [&] {
          const std::vector<ListRow> rows = ListRows(setup_.Handle(), list);
          return !rows[1].checked && rows[5].checked;
        },
        "shortcut rows changed");
    Click(screen, "CheckBox2");  // the program folder on the Desktop too
    AwaitState([&] { return Ask(Require(screen, "CheckBox2"), BM_GETCHECK) == BST_CHECKED; }, "CheckBox2 ticked");
    Click(screen, "Next1");

    AwaitPage(screen, "ReadyToInstall");
    AwaitState([&] { return TextOf(Require(screen, "Memo3")).rfind("Install To: " + folder, 0) == 0; },
               "summary naming " + folder);
    Click(screen, "Next1");
    CatchInstallPage(screen);

    AwaitPage(screen, "Finished");
    AwaitState([&] { return TextOf(Require(screen, "RxLabel3")) == "Tolvane Sample Notes 1.0"; }, "title installed");
    AwaitState([&] { return TextOf(Require(screen, "LaunchIt")) == folder + "\\readme.txt"; },
               "program to launch in the installation folder");
    ReturnToWindows(screen);
    ScreenshotOfScreen("13-finished");
    Click(screen, "Finished1");
    WaitUntil([&] { return !setup_.Running(); }, kExitTimeout, "the setup to end after Finished");
    Expect(setup_.ExitCode() == 0, "exit code " + std::to_string(setup_.ExitCode()));
  }

  // Started with /DIR naming a folder the installation cannot be made in:
  // the defaults through to the install page, then the failure page, which
  // says nothing was changed and closes with its button. Its setup has no
  // licence, so the wizard opens on the folder page.
  void RunInstallFails() {
    HWND screen = AwaitTopWindow("DisplayScreen");
    for (const char* page : {"Page3", "Page4", "ReadyToInstall"}) {
      AwaitPage(screen, page);
      Click(screen, "Next1");
    }
    AwaitPage(screen, "Failed");
    ExpectVisible(screen, "Panel1", false);
    AwaitState([&] { return TextOf(Require(screen, "FailedHeading")) == "Installation Failed:"; }, "failure heading");
    AwaitState([&] { return !TextOf(Require(screen, "FailedReason")).empty(); }, "a reason");
    Note("reason \"" + TextOf(Require(screen, "FailedReason")) + "\"");
    AwaitState([&] { return TextOf(Require(screen, "FailedOutcome")) == "Nothing was changed on this computer."; },
               "nothing changed");
    ScreenshotOfScreen("19-install-failed");
    Click(screen, "FailedClose");
    WaitUntil([&] { return !setup_.Running(); }, kExitTimeout, "the setup to end after Close");
    Expect(setup_.ExitCode() == 3, "exit code " + std::to_string(setup_.ExitCode()) + " (failed)");
  }

  // The Finished page's choice that neither launches nor restarts anything.
  void ReturnToWindows(HWND screen) {
    Click(screen, "ReturnToWIndows");
    AwaitState([&] { return Ask(Require(screen, "ReturnToWIndows"), BM_GETCHECK) == BST_CHECKED; },
               "Return to Windows chosen");
  }

  // Ticks or clears a row's check box as a click on it does: through the
  // row's state image, set by the list view of the setup's process.
  void CheckRow(HWND list, int row, bool checked) {
    auto* remote = VirtualAllocEx(setup_.Handle(), nullptr, sizeof(LVITEMA), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote) throw Failure("cannot reach the setup's memory");
    LVITEMA item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    WriteProcessMemory(setup_.Handle(), remote, &item, sizeof item, nullptr);
    Note(std::string(checked ? "ticking" : "clearing") + " shortcut row " + std::to_string(row));
    Ask(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(remote));
    VirtualFreeEx(setup_.Handle(), remote, 0, MEM_RELEASE);
  }

  // The install page, caught once the run has installed a file. A short run
  // may end between a look and the picture, so the setup's thread is held
  // first and the page looked at then, through its file line's text, which
  // needs no message to the held thread; a page not there yet is let go.
  void CatchInstallPage(HWND screen, const std::string& picture = "12-install") {
    Await(
        [&] {
          if (Named(screen, "Finished")) throw Failure("the install run ended before its page's picture was taken");
          HWND page = Named(screen, "install");
          HWND line = page ? Named(page, "Dest1") : nullptr;
          if (!line) return false;
          const HeldThread held(line);
          wchar_t text[32] = L"";
          GetWindowTextW(line, text, std::size(text));  // no message for another process's window
          if (!IsWindowVisible(page) || Utf8FromWide(text).rfind("Installing : ", 0) != 0) return false;
          SaveScreenshot(WindowRect(screen), shots_ + picture + ".png");
          return true;
        },
        "the install run's progress");
  }

  // Started by the Uninstall entry's command line: the uninstall page
  // removes the installation; the question about files in the Windows
  // folders is answered with All.
  void RunUninstall() {
    HWND screen = AwaitTopWindow("DisplayScreen");
    AwaitPage(screen, "Uninstaller");
    AwaitState([&] { return TextOf(Require(screen, "TextInfo1")) == "Tolvane Sample Notes 1.0"; },
               "first heading line naming the installation");
    ScreenshotOfScreen("14-uninstall");
    Click(screen, "Remove");
    const std::string question = "File Possible used by Windows.";
    Await([&] { return BoxOf(setup_.Ids(), question, kQuestionBoxClass) != nullptr; }, "the question " + question);
    ScreenshotOfScreen("15-uninstall-question");
    AnswerMessageBox(question, kQuestionBoxAll, "", kQuestionBoxClass);
    WaitUntil([&] { return !setup_.Running(); }, kExitTimeout, "the setup to end after the uninstall run");
    Expect(setup_.ExitCode() == 0, "exit code " + std::to_string(setup_.ExitCode()));
  }

  // Started with /SILENT: the extraction dialog and the install page show
  // their progress, and the program ends by itself without a question.
  void RunSilentInstall() {
    CatchExtractionDialog("16-silent-extraction");
    CatchInstallPage(AwaitTopWindow("DisplayScreen"), "17-silent-install");
    WaitUntil([&] { return !setup_.Running(); }, kExitTimeout, "the silent setup to end by itself");
    Expect(setup_.ExitCode() == 0, "exit code " + std::to_string(setup_.ExitCode()));
  }

  // The Uninstall entry's command line with /SILENT: the private copy shows
  // the uninstall page's progress and ends by itself, keeping the files in
  // the Windows folders without a question.
  void RunSilentUninstall() {
    HWND screen = AwaitTopWindow("DisplayScreen");
    HWND page = nullptr;
    DWORD_PTR position = 0;
    WaitUntil(
        [&] {
          if (HWND box = BoxOf(setup_.Ids())) throw Failure("a box in a silent run: \"" + BoxText(box) + "\"");
          if (!IsWindow(screen)) return true;  // the run was quicker than the look
          page = Named(screen, "Uninstaller");
          HWND bar = page ? Named(page, "ProgressBar2") : nullptr;
          return bar && SendMessageTimeoutA(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 100, &position) && position > 0;
        },
        kWindowTimeout, "the silent uninstall's progress");
    if (IsWindow(screen) && page) {
      ScreenshotHeld(page, WindowRect(screen), "18-silent-uninstall");
    } else {
      Note("the silent uninstall ended before its page could be pictured");
    }
    WaitUntil([&] { return !setup_.Running(); }, kExitTimeout, "the silent uninstall to end by itself");
    Expect(setup_.ExitCode() == 0, "exit code " + std::to_string(setup_.ExitCode()));
  }

  // Started in a folder with an uninstall log that names no installation:
  // the uninstall page offers only to exit.
  void RunUninstallWithoutInformation() {
    HWND screen = AwaitTopWindow("DisplayScreen");
    AwaitPage(screen, "Uninstaller");
    Expect(TextOf(screen) == "Tolvane - Uninstaller", "uninstaller's title");
    AwaitState([&] { return TextOf(Require(screen, "Remove")) == "EXIT"; }, "Remove button captioned EXIT");
    AwaitState([&] { return TextOf(Require(screen, "TextInfo1")) == "No Uninstall Information Found!!"; },
               "first heading line");
    ScreenshotOfScreen("11-uninstall");
    Click(screen, "Remove");
    WaitUntil([&] { return !setup_.Running(); }, kExitTimeout, "the setup to end after EXIT");
    Expect(setup_.ExitCode() == 4, "exit code " + std::to_string(setup_.ExitCode()) + " (no uninstall information)");
  }

  void Expect(bool condition, const std::string& what) {
    if (!condition) throw Failure("wrong " + what);
    Note("checked " + what);
  }

  // A page shows before its entry actions have run: state is awaited, not
  // read once.
  void AwaitState(const std::function<bool()>& holds, const std::string& what) {
    Await(holds, what);
    Note("checked " + what);
  }

  void ExpectVisible(HWND screen, const std::string& name, bool visible) {
    AwaitState([&] { return (Named(screen, name) != nullptr) == visible; }, name + (visible ? " shown" : " hidden"));
  }

  void Run() {
    CatchExtractionDialog();
    HWND screen = AwaitTopWindow("DisplayScreen");
    RECT full = WindowRect(screen);
    Expect(full.left == 0 && full.top == 0 && full.right == GetSystemMetrics(SM_CXSCREEN) &&
               full.bottom == GetSystemMetrics(SM_CYSCREEN),
           "setup screen covering the whole screen");
    Expect(TextOf(screen) == "Tolvane", "setup screen's title (the task bar's name for it)");

    AwaitPage(screen, "Page2");  // the sample has a licence and no restart option: page 1 first
    ExpectVisible(screen, "Accept", true);
    ExpectVisible(screen, "decline", true);
    ExpectVisible(screen, "Next1", false);
    ExpectVisible(screen, "Back1", false);
    AwaitState([&] { return TextOf(Require(screen, "LicenseMemo")).rfind("Tolvane Sample Notes", 0) == 0; },
               "licence text in LicenseMemo");
    ScreenshotOfScreen("02-licence");
    Click(screen, "Accept");

    AwaitPage(screen, "Page3");
    HWND folderEdit = FindWindowExA(Require(screen, "Main_Dir"), nullptr, "Edit", nullptr);
    AwaitState([&] { return folderEdit && TextOf(folderEdit).find("Tolvane Sample Notes") != std::string::npos; },
               "installation folder in Main_Dir");
    Note("installation folder \"" + TextOf(folderEdit) + "\"");
    ExpectVisible(screen, "Back1", true);
    ScreenshotOfScreen("03-destination");
    BrowseToNewFolder(screen, folderEdit);
    Click(screen, "Next1");

    AwaitPage(screen, "Page4");
    const std::vector<ListRow> expected = {
        {"Sample Notes", "StartMenu", true}, {"Sample Notes", "Desktop", true},
        {"Sample Notes", "Quick Launch", false}, {"Read Me", "StartMenu", true},
        {"Read Me", "Desktop", false}, {"Read Me", "Quick Launch", false},
    };
    std::vector<ListRow> rows;
    auto describe = [](const std::vector<ListRow>& list) {
      std::string text;
      for (const ListRow& row : list)
        text += " [" + row.caption + ", " + row.where + ", " + (row.checked ? "checked" : "unchecked") + "]";
      return text;
    };
    try {
      AwaitState(
          [&] {
            rows = ListRows(setup_.Handle(), Require(screen, "ListView1"));
            return rows == expected;
          },
          "shortcut rows" + describe(expected));
    } catch (const Failure& failure) {
      throw Failure(std::string(failure.what()) + "; the list shows" + describe(rows));
    }
    ScreenshotOfScreen("04-shortcuts");
    Click(screen, "Next1");

    AwaitPage(screen, "ReadyToInstall");
    AwaitState([&] { return TextOf(Require(screen, "Memo3")).rfind("Install To: ", 0) == 0; }, "summary in Memo3");
    ScreenshotOfScreen("05-summary");

    Click(screen, "Back1");
    AwaitPage(screen, "Page4");
    Click(screen, "Back1");
    AwaitPage(screen, "Page3");
    Click(screen, "Back1");
    AwaitPage(screen, "Page2");
    ExpectVisible(screen, "Back1", false);
    Click(screen, "Cancel1");
    WaitUntil([&] { return !setup_.Running(); }, kExitTimeout, "the setup to end after Cancel");
    Expect(setup_.ExitCode() == 2, "exit code " + std::to_string(setup_.ExitCode()) + " (cancelled)");
  }

 private:
  SetupProcess& setup_;
  std::string shots_;
};

}  // namespace

// The wide entry: the setup's paths and titles may be in any script.
int wmain(int argc, wchar_t** wideArgv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8FromWide(wideArgv[i]));
  const std::vector<std::string>& argv = arguments;
  const std::map<std::string, void (Walk::*)()> scenarios = {
      {"walk", &Walk::Run},
      {"missing-disk", &Walk::RunMissingDisk},
      {"damaged", &Walk::RunDamaged},
      {"welcome-to-finished", &Walk::RunWelcomeToFinished},
      {"install", &Walk::RunInstall},
      {"install-fails", &Walk::RunInstallFails},
      {"uninstall", &Walk::RunUninstall},
      {"uninstall-without-log", &Walk::RunUninstallWithoutInformation},
      {"silent-install", &Walk::RunSilentInstall},
      {"silent-uninstall", &Walk::RunSilentUninstall},
  };
  const std::string scenario = argc > 3 ? argv[3] : "walk";
  if (argc < 3 || argc > 5 || !scenarios.contains(scenario)) {
    std::fprintf(stderr, "usage: gui_driver SETUP_EXE SCREENSHOT_FOLDER [walk | missing-disk | damaged | "
                         "welcome-to-finished | install | install-fails | uninstall | uninstall-without-log | "
                         "silent-install | "
                         "silent-uninstall [ARGUMENTS]]\n");
    return 2;
  }
  CoInitialize(nullptr);
  // Screen sizes and screenshots in the screen's own pixels, at any DPI
  // (SetProcessDPIAware, which the headers for the oldest Windows lack).
  using SetAwareFunction = BOOL(WINAPI*)();
  if (auto setAware = reinterpret_cast<SetAwareFunction>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDPIAware"))))
    setAware();
  const std::string shots = argv[2] + "\\";
  // Programs the setup launches start in its private folder, which it
  // removes: the message sender reports into the screenshots' folder.
  SetEnvironmentVariableW(L"TOLVANE_MESSAGE_REPORT", WideFromUtf8(shots + kMessageReport).c_str());
  try {
    SetupProcess setup(argv[1], argc > 4 ? argv[4] : "");
    Note("started setup, process " + std::to_string(setup.Id()));
    Walk walk(setup, shots);
    try {
      (walk.*scenarios.at(scenario))();
    } catch (const Failure&) {
      walk.ScreenshotOfScreen("failure");  // what the screen showed, before the setup is ended
      throw;
    }
  } catch (const Failure& failure) {
    std::fprintf(stderr, "gui_driver: FAILED: %s\n", failure.what());
    return 1;
  }
  Note(scenario + " complete");
  return 0;
}
