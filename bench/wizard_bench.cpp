// Start-up of the setup program against plain extraction: the time from
// starting the program in a setup folder to the wizard's first page (the
// headless backend; the payload unpacked, the configuration read twice),
// against `tolvane-pack set-extract --flat` of the same set. The payload is
// the sample setup plus generated files up to about 100 MB, packed with
// -lh5- into 1.44 MB segments. The program starts from the same set three
// ways: beside a setup.exe that records nothing, beside one that records the
// SHA-256 of every file (each checked before use), and carried in a one-file
// setup (read in place from the program file, checked the same way). Prints
// the times (best of several rounds) and their ratios.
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

#include "bundle/setup_writer.h"
#include "platform/emulated/sandbox.h"
#include "platform/files.h"
#include "platform/path_text.h"
#include "segment/set_writer.h"
#include "tests/support/minimal_program.h"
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

// Writes the set and the setup files into setupDir; returns the payload's
// bytes. The set's segment paths go to segments.
int64_t WriteSetup(const std::string& sampleDir, const std::string& setupDir, const std::string& stagingDir,
                   int64_t megabytes, std::vector<std::string>& segments) {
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
  segments = segment::WriteSegmentSet({archive}, options).segmentPaths;
  WriteBytes(setupDir + "install.cfg", ReadHostFile(sampleDir + "install.cfg"));
  WriteBytes(setupDir + "finstall.cfg", finstall);
  WriteBytes(setupDir + "setup.exe", "MZ");
  return total;
}

// The setup.exe that records the SHA-256 of the files beside it, and the
// one-file setup of the same files.
void WriteCheckedForms(const std::string& setupDir, const std::vector<std::string>& segments,
                       const std::string& checkedProgram, const std::string& oneFile) {
  WriteBytes(checkedProgram, support::MinimalProgram());
  const bundle::ProgramImage program = *bundle::ReadBareProgram(checkedProgram);
  std::vector<std::string> names = {"install.cfg", "finstall.cfg"};
  std::vector<std::pair<std::string, std::string>> parts;
  for (const std::string& path : segments) names.push_back(platform::FileNamePart(path));
  for (const std::string& name : names) parts.emplace_back(name, setupDir + name);
  bundle::WriteFolderProgram(program, setupDir, names, checkedProgram);
  bundle::WriteOneFile(program, parts, oneFile);
}

// One contender: what readies it and what clears up after it, untimed, and
// what is timed.
struct Contender {
  std::function<void()> prepare;
  std::function<void()> run;
  std::function<void()> cleanUp;
  double best = 1e9;
};

// Runs the contenders in turn, round after round, so that all meet the
// same load on the machine; keeps each one's best time.
void RaceInTurns(std::vector<Contender*> contenders) {
  for (int round = 0; round < kRounds; ++round) {
    for (Contender* contender : contenders) {
      contender->prepare();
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
  const std::string oneFileDir = drive.Root() + "download\\";
  for (const std::string& folder : {setupDir, stagingDir, oneFileDir}) platform::CreateFolder(folder);
  std::vector<std::string> segments;
  const int64_t payload = WriteSetup(std::string(TOLVANE_SOURCE_DIR) + "/examples/sample/", setupDir, stagingDir,
                                     megabytes, segments);
  const std::string checkedProgram = stagingDir + "checked-setup.exe";
  const std::string oneFile = oneFileDir + "setup-one-file.exe";
  WriteCheckedForms(setupDir, segments, checkedProgram, oneFile);
  const std::string plainProgram = platform::ReadFileBytes(setupDir + "setup.exe").value_or("");
  const std::string checked = platform::ReadFileBytes(checkedProgram).value_or("");

  ui::headless::HeadlessBackend backend;
  std::unique_ptr<wizard::SetupProgram> program;
  // The setup program started in folder as program file to its first page.
  auto setupProgram = [&](const std::string& folder, const std::string& programFile, const std::string& setupExe) {
    return Contender{
        [&, folder, programFile, setupExe] {
          if (!setupExe.empty()) WriteBytes(setupDir + "setup.exe", setupExe);
          platform::ChangeFolder(folder);
          platform::emulated::SetRunningProgram(programFile);
        },
        [&] {
          program = std::make_unique<wizard::SetupProgram>(backend, std::vector<std::string>{});
          if (!program->Start() || program->State().ExtractFailed || !backend.Surprises().empty()) {
            std::fprintf(stderr, "the setup program did not reach its first page\n");
            std::exit(1);
          }
        },
        [&] { program.reset(); }};  // removes the temporary folder
  };
  Contender plain = setupProgram(setupDir, "", plainProgram);
  Contender checkedFolder = setupProgram(setupDir, setupDir + "setup.exe", checked);
  Contender oneFileSetup = setupProgram(oneFileDir, oneFile, "");
  const std::string hostSet = drive.HostFolder() + "/setup";
  const std::string hostOut = drive.HostFolder() + "/flat";
  const std::string command = std::string(TOLVANE_PACK) + " set-extract --flat " + hostSet + " " + hostOut + " >/dev/null";
  Contender tool{
      [] {},
      [&] {
        if (std::system(command.c_str()) != 0) {
          std::fprintf(stderr, "%s failed\n", command.c_str());
          std::exit(1);
        }
      },
      [&] { std::filesystem::remove_all(hostOut); }};
  RaceInTurns({&plain, &checkedFolder, &oneFileSetup, &tool});
  std::printf("payload %.1f MB in %zu segments\n", payload / 1048576.0, segments.size());
  std::printf("setup program to first page, folder form, nothing recorded   %.3f s\n", plain.best);
  std::printf("setup program to first page, folder form, SHA-256 checked    %.3f s\n", checkedFolder.best);
  std::printf("setup program to first page, one-file setup, SHA-256 checked %.3f s\n", oneFileSetup.best);
  std::printf("tolvane-pack set-extract                                     %.3f s\n", tool.best);
  std::printf("ratio folder form / set-extract        %.3fx (goal at most 1.15x)\n", plain.best / tool.best);
  std::printf("ratio checked / unchecked folder form  %.3fx (the cost of the check)\n", checkedFolder.best / plain.best);
  std::printf("ratio one-file / checked folder form   %.3fx (goal at most 1.05x)\n", oneFileSetup.best / checkedFolder.best);
  return 0;
}
