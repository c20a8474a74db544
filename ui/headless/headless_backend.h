// The headless backend: no windows at all. Peers keep nothing (the state is
// in the controls), text is measured by a simple fixed metric so that layout
// arithmetic is exact in tests, pictures are measured from their file
// headers, and every dialog is answered from a script. A dialog the script
// does not expect is recorded as a surprise and refused.
//
//   ui::headless::HeadlessBackend backend;
//   backend.ExpectMessage("Error Expanding Files!!");
//   ... run the code ...
//   EXPECT_TRUE(backend.Surprises().empty());
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/backend.h"

namespace ui::headless {

enum class DialogKind { Message, YesNoAll, Retry, InputText, BrowseForFolder };

// One dialog as it was shown.
struct DialogRecord {
  DialogKind kind;
  std::string text;  // the message, prompt or title
};

// The answer to the next dialog. expectedText empty accepts any text.
struct ScriptedAnswer {
  DialogKind kind = DialogKind::Message;
  std::string expectedText;
  bool accept = true;              // OK rather than Cancel
  std::string input;               // typed text or chosen folder
  YesNoAllAnswer choice = YesNoAllAnswer::Yes;
  // What the person does before answering, such as inserting a disk.
  std::function<void()> beforeAnswer;
};

// The fixed metric, for a character height c (-Height, or a positive cell
// Height less its ninth): a character is c / 2 wide (at least 1 unit) and a
// line is c + c / 8 high.
Size HeadlessTextExtent(const Font& font, const std::string& text, int wrapWidth);

// The size stored in the header of a BMP, GIF, PNG or JPEG file; throws
// EPictureError for any other file.
Size PictureFileSize(const std::string& path);

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(Size screen = {800, 600}) : screen_(screen) {}

  void SetScreenSize(Size screen) { screen_ = screen; }

  void Expect(ScriptedAnswer answer) { script_.push_back(std::move(answer)); }
  void ExpectMessage(const std::string& text) { Expect({DialogKind::Message, text, true, "", YesNoAllAnswer::Yes, nullptr}); }
  void ExpectRetry(const std::string& text, bool ok) { Expect({DialogKind::Retry, text, ok, "", YesNoAllAnswer::Yes, nullptr}); }
  void ExpectBrowse(bool ok, const std::string& folder) {
    Expect({DialogKind::BrowseForFolder, "", ok, folder, YesNoAllAnswer::Yes, nullptr});
  }
  void ExpectYesNoAll(const std::string& text, YesNoAllAnswer choice) {
    Expect({DialogKind::YesNoAll, text, true, "", choice, nullptr});
  }

  // Every dialog shown, oldest first.
  const std::vector<DialogRecord>& Dialogs() const { return dialogs_; }
  // Dialogs that came unscripted or unlike the script, described; empty
  // when every dialog went as scripted.
  const std::vector<std::string>& Surprises() const { return surprises_; }
  // Scripted answers no dialog has asked for yet.
  size_t UnusedAnswers() const { return script_.size(); }
  // How often pending messages were let through.
  int MessagePasses() const { return messagePasses_; }
  const std::string& ApplicationTitle() const { return applicationTitle_; }
  // Runs each time pending messages are let through: what a person sees or
  // does while the program works.
  std::function<void()> OnProcessMessages;

  std::unique_ptr<Peer> CreatePeer(Control& control) override;
  Rect ScreenArea() override { return {0, 0, screen_.Width, screen_.Height}; }
  Size MeasureText(const Font& font, const std::string& text, int wrapWidth) override;
  Size PictureSize(const PictureSource& source) override;
  void SetApplicationTitle(const std::string& title) override { applicationTitle_ = title; }
  void ProcessMessages() override;
  // Ticks running timers of the main form until the application finishes;
  // returns early when nothing is left to happen without a person.
  void RunMessageLoop(Application& application) override;
  void ShowMessage(const std::string& text) override;
  YesNoAllAnswer AskYesNoAll(const std::string& text) override;
  bool AskRetry(const std::string& text) override;
  bool InputText(const std::string& caption, const std::string& prompt, std::string& text) override;
  bool BrowseForFolder(const std::string& title, std::string& folder) override;

 private:
  // The scripted answer for a dialog, or a refusal recorded as a surprise.
  ScriptedAnswer Answer(DialogKind kind, const std::string& text);

  Size screen_;
  std::deque<ScriptedAnswer> script_;
  std::vector<DialogRecord> dialogs_;
  std::vector<std::string> surprises_;
  int messagePasses_ = 0;
  std::string applicationTitle_;
};

}  // namespace ui::headless
