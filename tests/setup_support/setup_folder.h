// Setup folders for the extraction and wizard tests: a payload packed into
// the segment set disk.001, disk.002, ... beside setup.exe, install.cfg and
// finstall.cfg, as the builder leaves them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "compress/Compress.h"

namespace support {

struct SetupPayload {
  std::string installCfg;
  std::string finstallCfg;
  // Stored name (a folder part is dropped by the setup) and content.
  std::vector<std::pair<std::string, std::string>> files;
  int64_t segmentSize = 1440000;
  compress::TCompressionMethod method = compress::TCompressionMethod::coLZH5;
};

// Writes payload's set and setup files into folder (ending in "\");
// returns the segment files' paths.
std::vector<std::string> WriteSetupFolder(const std::string& folder, const SetupPayload& payload);

// As WriteSetupFolder, with a stand-in Windows program as setup.exe that
// records the SHA-256 of the files beside it, as `tolvane-pack build` writes
// it. program, when given, stands for the program.
std::vector<std::string> WriteCheckedSetupFolder(const std::string& folder, const SetupPayload& payload,
                                                 const std::string& program = "");

// Writes the one-file setup path: a stand-in Windows program (program, when
// given) carrying payload's configuration and set. Returns the names of its
// parts in order: setup.exe, install.cfg, finstall.cfg, disk.001, ...
std::vector<std::string> WriteOneFileSetup(const std::string& path, const SetupPayload& payload,
                                           const std::string& program = "");

// The sample setup of examples/sample: its two configuration files and its
// twelve payload files, stored under their bare names.
SetupPayload SampleSetup();

}  // namespace support
