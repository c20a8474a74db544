/*
 * Builds test setup folders from a SetupPayload. WriteSetupFolder stages each payload file in a
 * scratch folder and packs all of them as one archive named "setup" into a segment set. The set
 * sits beside a placeholder setup.exe and the two configuration files. WriteCheckedSetupFolder and
 * WriteOneFileSetup build on it, replacing setup.exe with a program and rewriting it as a folder
 * program or a single bundled file. SampleSetup loads the payload of the sample in the source
 * tree.
 */
#include "tests/setup_support/setup_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "bundle/setup_writer.h"
#include "platform/path_text.h"
#include "segment/set_writer.h"
#include "tests/support/minimal_program.h"
#include "tests/support/test_folder.h"

namespace support {

namespace {

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

std::vector<std::string> WriteSetupFolder(const std::string& folder, const SetupPayload& payload) {
  // These placeholder bytes stay only in a plain WriteSetupFolder result; the other two builders
  // overwrite setup.exe.
  WriteWholeFile(folder + "setup.exe", "MZ setup program");
  WriteWholeFile(folder + "install.cfg", payload.installCfg);
  WriteWholeFile(folder + "finstall.cfg", payload.finstallCfg);
  // Staged files are named by index, so payload entries with equal names cannot overwrite each
  // other. Their stored names travel separately in archive.files.
  TestFolder staging;
  segment::SetArchive archive{"setup", 0, {}};
  for (size_t i = 0; i < payload.files.size(); ++i) {
    const std::string path = staging.Path() + std::to_string(i);
    WriteWholeFile(path, payload.files[i].second);
    archive.files.push_back({path, payload.files[i].first});
  }
  segment::SetWriteOptions options;
  // Drops the trailing backslash that folder is required to end with.
  options.folder = folder.substr(0, folder.size() - 1);
  options.segmentSize = payload.segmentSize;
  options.method = payload.method;
  return segment::WriteSegmentSet({archive}, options).segmentPaths;
}

std::vector<std::string> WriteCheckedSetupFolder(const std::string& folder, const SetupPayload& payload,
                                                 const std::string& program) {
  const std::vector<std::string> segments = WriteSetupFolder(folder, payload);
  WriteWholeFile(folder + "setup.exe", program.empty() ? MinimalProgram() : program);
  std::vector<std::string> names = {"install.cfg", "finstall.cfg"};
  for (const std::string& path : segments) names.push_back(platform::FileNamePart(path));
  // The names passed are the configuration files followed by the segment file names. The bare
  // program read from setup.exe is written back to the same path.
  bundle::WriteFolderProgram(*bundle::ReadBareProgram(folder + "setup.exe"), folder, names, folder + "setup.exe");
  return segments;
}

std::vector<std::string> WriteOneFileSetup(const std::string& path, const SetupPayload& payload,
                                           const std::string& program) {
  TestFolder set;
  const std::vector<std::string> segments = WriteSetupFolder(set.Path(), payload);
  WriteWholeFile(set.Path() + "setup.exe", program.empty() ? MinimalProgram() : program);
  std::vector<std::pair<std::string, std::string>> parts;
  // The list starts with setup.exe even though parts does not, because the program itself comes
  // first in the one file.
  std::vector<std::string> names = {"setup.exe"};
  for (const char* name : {"install.cfg", "finstall.cfg"}) parts.emplace_back(name, set.Path() + name);
  for (const std::string& segment : segments) parts.emplace_back(platform::FileNamePart(segment), segment);
  for (const auto& part : parts) names.push_back(part.first);
  bundle::WriteOneFile(*bundle::ReadBareProgram(set.Path() + "setup.exe"), parts, path);
  return names;
}

SetupPayload SampleSetup() {
  const char* sourceDir = std::getenv("TOLVANE_SOURCE_DIR");
  // Throws when the variable is missing rather than guessing a source folder.
  if (!sourceDir) throw std::runtime_error("TOLVANE_SOURCE_DIR is set by CTest");
  const std::string sample = std::string(sourceDir) + "/examples/sample/";
  SetupPayload payload;
  payload.installCfg = ReadHostFile(sample + "install.cfg");
  payload.finstallCfg = ReadHostFile(sample + "finstall.cfg");
  for (const char* file : {"license.txt", "art/logo.bmp", "art/backdrop.bmp", "welcome.bat", "readme.txt",
                           "notes.bat", "notes.ico", "data/notes.txt", "data/wordlist.txt", "docs/history.txt",
                           "tolvsamp.ini", "fonts/readme-fonts.txt"}) {
    const std::string name = file;
    // The folder part is dropped: rfind gives npos for a bare name, and npos + 1 wraps to 0, which
    // keeps the whole name.
    payload.files.emplace_back(name.substr(name.rfind('/') + 1), ReadHostFile(sample + name));
  }
  return payload;
}

}  // namespace support
