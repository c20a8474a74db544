/*
 * Keeps the edit's text and button hint, reports each change through Changed, and runs OnChange
 * only for changes the user makes, by typing or through the folder browser.
 */
#include "ui/folder_edit.h"

#include "platform/files.h"
#include "ui/backend.h"

namespace ui {

void FolderEdit::SetText(const std::string& text) {
  // Setting the same text again reports nothing, so OnChange still runs after a user change that
  // leaves the text as it was.
  if (text == text_) return;
  text_ = text;
  Changed(Property::Text);
}

void FolderEdit::SetTextByUser(const std::string& text) {
  SetText(text);
  Fire(OnChange);
}

void FolderEdit::SetButtonHint(const std::string& hint) {
  buttonHint_ = hint;
  Changed(Property::Hint);
}

void FolderEdit::Browse() {
  std::string folder = text_;
  // A refused browser leaves the text unchanged.
  if (!GetBackend().BrowseForFolder("Select Directory", folder)) return;
  if (!platform::FolderExists(folder)) platform::CreateFolderChain(folder);
  SetTextByUser(folder);
}

}  // namespace ui
