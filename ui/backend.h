// The factory behind the control layer: it creates each control's peer,
// measures text and pictures, runs the message loop and shows the standard
// dialogs. The win32 backend draws real windows; the headless backend keeps
// nothing beyond the controls' own state and answers dialogs from a script.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "ui/control.h"
#include "ui/geometry.h"

namespace ui {

class Application;

// What a picture is taken from: a file, or a picture built into the program
// (ui/builtin_pictures.h names them).
struct PictureSource {
  enum class From { None, File, Builtin };
  From from = From::None;
  std::string name;  // the file's path or the built-in picture's name

  static PictureSource File(std::string path) { return {From::File, std::move(path)}; }
  static PictureSource Builtin(std::string name) { return {From::Builtin, std::move(name)}; }
  bool Empty() const { return from == From::None; }
  bool operator==(const PictureSource&) const = default;
};

// A picture or animation that cannot be read.
class EPictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Answers of the confirmation box with Yes, No and All.
enum class YesNoAllAnswer { Yes, No, All, Cancel };

class Backend {
 public:
  virtual ~Backend() = default;

  // The peer that shows control; called once, when the control is complete.
  virtual std::unique_ptr<Peer> CreatePeer(Control& control) = 0;

  // The whole of the monitor the program shows on, which a maximized form
  // covers; its top-left corner may lie anywhere on the desktop.
  virtual Rect ScreenArea() = 0;
  // The extent of text in font; wrapWidth > 0 breaks lines at blanks to fit
  // that width (a word longer than a line stays whole).
  virtual Size MeasureText(const Font& font, const std::string& text, int wrapWidth) = 0;
  // The size of a picture (the first frame's logical screen for a GIF).
  // Throws EPictureError when it cannot be read.
  virtual Size PictureSize(const PictureSource& source) = 0;

  // Sets the name the task bar shows for the program.
  virtual void SetApplicationTitle(const std::string& title) = 0;
  // Handles pending window messages and returns.
  virtual void ProcessMessages() = 0;
  // Handles messages until application has terminated or its main form has
  // closed.
  virtual void RunMessageLoop(Application& application) = 0;

  // A message box with OK, captioned with the application title.
  virtual void ShowMessage(const std::string& text) = 0;
  // The confirmation box with Yes, No and All.
  virtual YesNoAllAnswer AskYesNoAll(const std::string& text) = 0;
  // An error box with OK and Cancel; true for OK.
  virtual bool AskRetry(const std::string& text) = 0;
  // An input box; text is the initial text and, after OK, the typed text.
  // False when the user cancels.
  virtual bool InputText(const std::string& caption, const std::string& prompt, std::string& text) = 0;
  // The folder browser, which also lets the user name a folder that does not
  // exist yet. folder is the initial folder and, after OK, the chosen one.
  // False when the user cancels.
  virtual bool BrowseForFolder(const std::string& title, std::string& folder) = 0;
};

}  // namespace ui
