/*
 * Every dialog goes to the wrapped backend unless askNobody is set, in which case the no-change
 * answer comes back without any window. Each question is reported with its answer, except folder
 * browsing, which is never reported.
 */
#include "ui/unattended_backend.h"

namespace ui {

void UnattendedBackend::ShowMessage(const std::string& text) {
  report_(text);
  if (!askNobody_) windows_.ShowMessage(text);
}

YesNoAllAnswer UnattendedBackend::AskYesNoAll(const std::string& text) {
  if (askNobody_) {
    report_(text + " -> No");
    return YesNoAllAnswer::No;
  }
  const YesNoAllAnswer answer = windows_.AskYesNoAll(text);
  report_(text + (answer == YesNoAllAnswer::Yes ? " -> Yes" : answer == YesNoAllAnswer::All ? " -> All" : " -> No"));
  return answer;
}

bool UnattendedBackend::AskRetry(const std::string& text) {
  // The && skips the wrapped dialog entirely when nobody is asked, so the answer is Cancel.
  const bool retry = !askNobody_ && windows_.AskRetry(text);
  report_(text + (retry ? " -> Retry" : " -> Cancel"));
  return retry;
}

bool UnattendedBackend::InputText(const std::string& caption, const std::string& prompt, std::string& text) {
  const bool accepted = !askNobody_ && windows_.InputText(caption, prompt, text);
  // The prompt, not the caption, is reported, and an accepted input shows the entered text.
  report_(prompt + (accepted ? " -> " + text : " -> Cancel"));
  return accepted;
}

bool UnattendedBackend::BrowseForFolder(const std::string& title, std::string& folder) {
  if (askNobody_) return false;
  return windows_.BrowseForFolder(title, folder);
}

}  // namespace ui
