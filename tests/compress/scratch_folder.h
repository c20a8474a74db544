// A fresh, empty folder for the tests that write files, on either backend:
// natively a scratch drive C: of the emulated platform, on Windows a folder
// below the user's temporary folder. The current folder is the scratch
// folder while the object lives.
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include "platform/files.h"
#include "platform/stream.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif

namespace compress::testing {

class ScratchFolder {
 public:
  ScratchFolder() : previous_(platform::CurrentFolder()) {
#ifdef _WIN32
    auto host = std::filesystem::temp_directory_path() /
                ("tolvane-engine-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(host);
    host_ = host;
    root_ = host.string() + "\\";
#else
    root_ = drive_.Root();
#endif
    platform::ChangeFolder(root_);
  }

  ~ScratchFolder() {
    platform::ChangeFolder(previous_);
#ifdef _WIN32
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(host_, ignored))
      platform::WriteAttributes(entry.path().string(), 0);
    std::filesystem::remove_all(host_, ignored);
#endif
  }

  // The folder's path with a trailing backslash.
  const std::string& Root() const { return root_; }
  std::string operator/(const std::string& name) const { return root_ + name; }

 private:
  std::string previous_;
#ifdef _WIN32
  std::filesystem::path host_;
#else
  platform::emulated::ScratchDrive drive_{'C'};
#endif
  std::string root_;
};

inline std::string ReadText(const std::string& path) {
  platform::TFileStream file(path, platform::OpenMode::ReadDenyWrite);
  std::string text(static_cast<size_t>(file.Size()), '\0');
  file.ReadBuffer(text.data(), text.size());
  return text;
}

inline void WriteText(const std::string& path, const std::string& text) {
  platform::TFileStream file(path, platform::OpenMode::Create);
  file.WriteBuffer(text.data(), text.size());
}

}  // namespace compress::testing
