// Start-up of the setup program against plain extraction: the time from
// starting the program in a setup folder to the wizard's first page (the
// headless backend; the payload unpacked, the configuration read twice),
// against `tolvane-pack set-extract --flat` of the same set. The payload is
// the sample setup plus generated files up to about 100 MB, packed with
// -lh5- into 1.44 MB segments. Prints both times (best of several rounds)
// and their ratio.
//   wizard_bench [megabytes]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/emulated/sandbox.h"
#include "platform/files.h"
#include "segment/set_writer.h"
#include "ui/headless/headless_backend.h"
#include "wizard/setup_program.h"

namespace {

constexpr int64_t kGeneratedFileSize = 5 << 20;
constexpr int kRounds = 5;

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Text files made of the sample's word-list lines in a shuffled order, and
// binary files of small-valued bytes, alternately.
std::string GeneratedFile(int index, const std::vector<std::string>& lines) {
  std::string bytes;
  bytes.reserve(kGeneratedFileSize);
  uint64_t state = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(index + 1);
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  while (static_cast<int64_t>(bytes.size()) < kGeneratedFileSize) {
    if (index % 2 == 0) {
      bytes += lines[next() % lines.size()];
      bytes += "\r\n";
    } else {
      const uint64_t value = next();
      bytes += static_cast<char>(value & 0x3F);
      bytes += static_cast<char>((value >> 8) & 0x07);
    }
  }
  bytes.resize(kGeneratedFileSize);
  return bytes;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  if (!platform::WriteFileBytes(path, bytes)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// Writes the set and the setup files into setupDir; returns the payload's bytes.
int64_t WriteSetup(const std::string& sampleDir, const std::string& setupDir, const std::string& stagingDir,
                   int64_t megabytes) {
  segment::SetArchive archive{"setup", 0, {}};
  int64_t total = 0;
  for (const char* name : {"license.txt", "art/logo.bmp", "art/backdrop.bmp", "welcome.bat", "readme.txt",
                           "notes.bat", "notes.ico", "data/notes.txt", "data/wordlist.txt", "docs/history.txt",
                           "tolvsamp.ini", "fonts/readme-fonts.txt"}) {
    const std::string path = name;
    const std::string bare = path.substr(path.rfind('/') + 1);
    const std::string bytes = ReadHostFile(sampleDir + name);
    WriteBytes(stagingDir + bare, bytes);
    archive.files.push_back({stagingDir + bare, bare});
    total += static_cast<int64_t>(bytes.size());
  }
  const std::vector<std::string> lines = LinesOf(ReadHostFile(sampleDir + "data/wordlist.txt"));
  std::string finstall = ReadHostFile(sampleDir + "finstall.cfg");
  for (int i = 0; total < megabytes << 20; ++i) {
    const std::string name = "bulk" + std::to_string(i) + ".dat";
    const std::string bytes = GeneratedFile(i, lines);
    WriteBytes(stagingDir + name, bytes);
    archive.files.push_back({stagingDir + name, name});
    finstall += "Installation Directory," + name + "\r\n";
    total += static_cast<int64_t>(bytes.size());
  }
  segment::SetWriteOptions options;
  options.folder = setupDir.substr(0, setupDir.size() - 1);
  segment::WriteSegmentSet({archive}, options);
  WriteBytes(setupDir + "install.cfg", ReadHostFile(sampleDir + "install.cfg"));
  WriteBytes(setupDir + "finstall.cfg", finstall);
  WriteBytes(setupDir + "setup.exe", "MZ");
  return total;
}

// One contender: what is timed, and what clears up after it, untimed.
struct Contender {
  std::function<void()> run;
  std::function<void()> cleanUp;
  double best = 1e9;
};

// Runs the contenders in turn, round after round, so that both meet the
// same load on the machine; keeps each one's best time.
void RaceInTurns(std::vector<Contender*> contenders) {
  for (int round = 0; round < kRounds; ++round) {
    for (Contender* contender : contenders) {
      const auto start = std::chrono::steady_clock::now();
      contender->run();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      contender->best = std::min(contender->best, seconds);
      contender->cleanUp();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
  platform::emulated::ScratchDrive drive('C');
  const std::string setupDir = drive.Root() + "setup\\";
  const std::string stagingDir = drive.Root() + "staging\\";
  platform::CreateFolder(setupDir);
  platform::CreateFolder(stagingDir);
  const int64_t payload = WriteSetup(std::string(TOLVANE_SOURCE_DIR) + "/examples/sample/", setupDir, stagingDir,
                                     megabytes);
  platform::ChangeFolder(setupDir);

  ui::headless::HeadlessBackend backend;
  std::unique_ptr<wizard::SetupProgram> program;
  Contender wizard{
      [&] {
        program = std::make_unique<wizard::SetupProgram>(backend, std::vector<std::string>{});
        if (!program->Start() || program->State().ExtractFailed || !backend.Surprises().empty()) {
          std::fprintf(stderr, "the setup program did not reach its first page\n");
          std::exit(1);
        }
      },
      [&] { program.reset(); }};  // removes the temporary folder
  const std::string hostSet = drive.HostFolder() + "/setup";
  const std::string hostOut = drive.HostFolder() + "/flat";
  const std::string command = std::string(TOLVANE_PACK) + " set-extract --flat " + hostSet + " " + hostOut + " >/dev/null";
  Contender tool{
      [&] {
        if (std::system(command.c_str()) != 0) {
          std::fprintf(stderr, "%s failed\n", command.c_str());
          std::exit(1);
        }
      },
      [&] { std::filesystem::remove_all(hostOut); }};
  RaceInTurns({&wizard, &tool});
  std::printf("payload %.1f MB\n", payload / 1048576.0);
  std::printf("setup program to first page  %.3f s\n", wizard.best);
  std::printf("tolvane-pack set-extract     %.3f s\n", tool.best);
  std::printf("ratio                        %.3fx (goal at most 1.15x)\n", wizard.best / tool.best);
  return 0;
}
