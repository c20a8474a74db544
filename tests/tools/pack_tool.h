// The built tolvane-pack run as a user would, in a fresh host folder of its
// own (natively only: the tool is a Linux program there).
#pragma once

#ifndef _WIN32
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/compress/archive_bytes.h"

namespace pack_testing {

namespace fs = std::filesystem;

class PackTool : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binaryDir = std::getenv("TOLVANE_BINARY_DIR");
    if (!binaryDir) GTEST_SKIP() << "TOLVANE_BINARY_DIR is set by CTest";
    tool_ = fs::path(binaryDir) / "tools" / "pack" / "tolvane-pack";
    ASSERT_TRUE(fs::exists(tool_)) << tool_;
    work_ = fs::temp_directory_path() / ("tolvane-pack-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(work_);
    const char* source = std::getenv("TOLVANE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    sample_ = fs::path(source) / "examples" / "sample";
  }
  void TearDown() override {
    if (!work_.empty()) fs::remove_all(work_);
  }

  // Runs the tool with args in the work folder, with the environment
  // variables of environment ("NAME=value ..."); its exit status, stdout in out.
  int Run(const std::string& args, std::string* out = nullptr, const std::string& environment = "") {
    const fs::path captured = work_ / "stdout.txt";
    const std::string command = "cd " + Quoted(work_) + " && " + environment + " " + tool_.string() + " " + args + " >" +
                                captured.string() + " 2>" + (work_ / "stderr.txt").string();
    const int status = std::system(command.c_str());
    if (out) *out = ReadFile(captured);
    lastError_ = ReadFile(work_ / "stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Relative path -> content of every file below root.
  static std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path());
    return files;
  }
  std::string Quoted(const fs::path& path) const { return "'" + path.string() + "'"; }
  // A self-signed certificate (cert.pem) and its key (key.pem) in the work
  // folder, the key locked by a password in a file (pass.txt).
  void MakeCertificate() {
    WriteFile(work_ / "pass.txt", "throwaway password");
    const std::string command = "cd " + Quoted(work_) +
                                " && openssl req -x509 -newkey rsa:2048 -keyout key.pem -out cert.pem -days 2 "
                                "-subj '/CN=Tolvane Test Publisher' -passout file:pass.txt >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "openssl makes the throwaway certificate";
  }
  static void WriteArchive(const fs::path& path, const std::vector<compress::testing::RawEntry>& entries) {
    const auto bytes = compress::testing::ArchiveBytes(entries);
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
  }
  // A setup folder whose payload is the given files.
  fs::path SetupFolder(const std::map<std::string, std::string>& files) {
    const fs::path setup = work_ / "setup";
    WriteFile(setup / "install.cfg", "[Setup Screen]\r\nText Line 1=App\r\n[Uninstall Entry]\r\nDisplay Version=1.0\r\n");
    std::string list;
    for (const auto& [name, content] : files) {
      WriteFile(setup / name, content);
      list += "Installation Directory," + name + "\r\n";
    }
    WriteFile(setup / "finstall.cfg", list);
    return setup;
  }

  fs::path tool_;
  fs::path work_;
  fs::path sample_;  // examples/sample
  std::string lastError_;
};

}  // namespace pack_testing

#endif
