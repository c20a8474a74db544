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

// The sample setup of examples/sample: its two configuration files and its
// twelve payload files, stored under their bare names.
SetupPayload SampleSetup();

}  // namespace support
