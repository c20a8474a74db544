// A small modal box of our own: a caption, a text, an optional one-line
// edit and a row of buttons. The Yes/No/All question and the input prompt
// use it (Windows has no stock box for either).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace ui::win32 {

struct ModalBox {
  std::string caption;
  std::string text;
  std::vector<std::string> buttons;  // the first is the default (Enter)
  bool withInput = false;
  std::string input;                 // the edit's text, before and after
};

// Shows box over owner (disabled meanwhile) until a button is pressed; the
// index of that button, or -1 when the box was closed otherwise.
int RunModalBox(HWND owner, ModalBox& box);

}  // namespace ui::win32
