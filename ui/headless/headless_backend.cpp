/*
 * Implements the backend without windows: peers drop every change, text and pictures are measured
 * by arithmetic and by file headers, the message loop only ticks timers, and each dialog takes a
 * scripted answer. Every dialog method goes through Answer, which records the dialog, matches it
 * against the head of the script and, on a mismatch, records a surprise and returns a refusal
 * while the head stays for a later dialog.
 */
#include "ui/headless/headless_backend.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/files.h"
#include "ui/builtin_pictures.h"
#include "ui/form.h"
#include "ui/picture_headers.h"
#include "ui/progress_controls.h"

namespace ui::headless {

namespace {

// Keeps nothing: the control holds the state.
class HeadlessPeer : public Peer {
 public:
  void Changed(Property) override {}
};

// A timer that never stops would keep the loop going for ever.
constexpr int kMaxTimerTicks = 10000;

const char* KindName(DialogKind kind) {
  switch (kind) {
    case DialogKind::Message: return "message";
    case DialogKind::YesNoAll: return "yes/no/all";
    case DialogKind::Retry: return "retry";
    case DialogKind::InputText: return "input";
    case DialogKind::BrowseForFolder: return "browse";
  }
  // Reached only for a value outside the enumeration.
  return "?";
}

// Depth first, the control before its children, in child order.
Timer* FirstRunningTimer(Control& control) {
  if (control.Kind() == ControlKind::Timer) {
    auto& timer = static_cast<Timer&>(control);
    if (timer.Running()) return &timer;
  }
  for (auto& child : control.Children()) {
    if (Timer* timer = FirstRunningTimer(*child)) return timer;
  }
  return nullptr;
}

// Characters, not bytes, take room on screen: the bytes that continue a
// UTF-8 sequence add nothing.
int CharacterCount(std::string_view text) {
  // Counts the bytes not of the form 10xxxxxx, so a two-byte UTF-8 character counts once.
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

Size HeadlessTextExtent(const Font& font, const std::string& text, int wrapWidth) {
  const int charHeight = font.Height < 0 ? -font.Height : font.Height - font.Height / 9;
  const int charWidth = std::max(1, charHeight / 2);
  const int lineHeight = charHeight + charHeight / 8;
  // Without a wrap width the text stays on one line, its spaces counted as characters.
  if (wrapWidth <= 0) return {CharacterCount(text) * charWidth, lineHeight};
  const int perLine = std::max(1, wrapWidth / charWidth);
  int lines = 1;
  int used = 0;
  int widest = 0;
  size_t start = 0;
  // Words are split at single spaces; the <= lets the last word, or an empty text, be counted
  // once, and a trailing or doubled space yields an empty word that still costs a separator.
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const int word = CharacterCount(std::string_view(text).substr(start, end - start));
    const int needed = used == 0 ? word : used + 1 + word;
    // A word longer than perLine still takes a line of its own unbroken, so widest can exceed
    // wrapWidth. Example: c = 11 and wrapWidth 30 give perLine 6; "ab cd ef" fits "ab cd" (5),
    // then wraps "ef", giving 2 lines and 25 x 24.
    if (used > 0 && needed > perLine) {
      ++lines;
      used = word;
    } else {
      used = needed;
    }
    widest = std::max(widest, used);
    start = end + 1;
  }
  return {widest * charWidth, lines * lineHeight};
}

Size PictureFileSize(const std::string& path) {
  const std::optional<std::string> file = platform::ReadFileBytes(path);
  // A missing file and an unrecognised header end in the same exception.
  const std::optional<Size> size = file ? PictureHeaderSize(*file) : std::nullopt;
  if (!size) throw EPictureError("Unreadable picture " + path);
  return *size;
}

std::unique_ptr<Peer> HeadlessBackend::CreatePeer(Control&) { return std::make_unique<HeadlessPeer>(); }

Size HeadlessBackend::MeasureText(const Font& font, const std::string& text, int wrapWidth) {
  return HeadlessTextExtent(font, text, wrapWidth);
}

Size HeadlessBackend::PictureSize(const PictureSource& source) {
  if (source.from == PictureSource::From::File) return PictureFileSize(source.name);
  for (const BuiltinPicture& picture : kBuiltinPictures) {
    // Builtin sources are matched by name and give their designed size; any other source falls
    // through to the throw.
    if (source.from == PictureSource::From::Builtin && source.name == picture.name) return picture.designedSize;
  }
  throw EPictureError("No picture " + source.name);
}

void HeadlessBackend::ProcessMessages() {
  ++messagePasses_;
  if (OnProcessMessages) OnProcessMessages();
}

void HeadlessBackend::RunMessageLoop(Application& application) {
  // kMaxTimerTicks bounds the whole loop, counting ticks of any timer.
  for (int ticks = 0; !application.Finished() && ticks < kMaxTimerTicks; ++ticks) {
    // Only timers under the main form are ticked, the first running one on each pass; with no main
    // form or no running timer nothing else can change state, so the loop returns.
    Timer* timer = application.MainForm() ? FirstRunningTimer(*application.MainForm()) : nullptr;
    if (!timer) return;
    timer->Tick();
  }
}

ScriptedAnswer HeadlessBackend::Answer(DialogKind kind, const std::string& text) {
  dialogs_.push_back({kind, text});
  if (!script_.empty() && script_.front().kind == kind &&
      (script_.front().expectedText.empty() || script_.front().expectedText == text)) {
    ScriptedAnswer answer = script_.front();
    script_.pop_front();
    // beforeAnswer runs after the answer has left the script, so any dialogs it shows take the
    // answers that follow.
    if (answer.beforeAnswer) answer.beforeAnswer();
    return answer;
  }
  const std::string surprise = std::string("unexpected ") + KindName(kind) + " dialog: " + text;
  std::fprintf(stderr, "%s\n", surprise.c_str());
  surprises_.push_back(surprise);
  // The refusal has accept false and choice Cancel, so InputText and BrowseForFolder leave the
  // caller's text untouched.
  return {kind, text, false, "", YesNoAllAnswer::Cancel, nullptr};
}

void HeadlessBackend::ShowMessage(const std::string& text) { Answer(DialogKind::Message, text); }

YesNoAllAnswer HeadlessBackend::AskYesNoAll(const std::string& text) {
  return Answer(DialogKind::YesNoAll, text).choice;
}

bool HeadlessBackend::AskRetry(const std::string& text) { return Answer(DialogKind::Retry, text).accept; }

bool HeadlessBackend::InputText(const std::string&, const std::string& prompt, std::string& text) {
  const ScriptedAnswer answer = Answer(DialogKind::InputText, prompt);
  if (answer.accept) text = answer.input;
  return answer.accept;
}

bool HeadlessBackend::BrowseForFolder(const std::string& title, std::string& folder) {
  // expectedText is matched against the title, and the folder is overwritten only on accept.
  const ScriptedAnswer answer = Answer(DialogKind::BrowseForFolder, title);
  if (answer.accept) folder = answer.input;
  return answer.accept;
}

}  // namespace ui::headless
