// What tolvane-pack takes from the machine it runs on: its folder for
// temporary files, the archive date that makes two builds of the same
// inputs the same bytes, and Authenticode signing through osslsigncode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/pack/command_line.h"

namespace pack {

// The host's folder for temporary files (TEMP, TMP, TMPDIR, else /tmp) as
// a system path ending in "\".
std::string HostTempFolder();

// The DOS stamp of SOURCE_DATE_EPOCH (seconds since 1970, read in UTC) when
// it is set, for every packed file; nullopt when it is not, and the files
// keep their own dates. Throws UsageError for a value that is no number.
std::optional<uint32_t> SourceDateEpochStamp();

// How to sign: host paths of the certificate, the private key and the file
// holding the key's password (read by osslsigncode itself, so that the
// password is never on a command line), and a time-stamp server.
struct SigningOptions {
  std::string certificate;
  std::string key;
  std::string passFile;
  std::string timestampUrl;
};

// The --sign-cert, --sign-key, --sign-pass-file and --timestamp-url options;
// nullopt when none is given. Throws UsageError when one needs another.
std::optional<SigningOptions> SigningOptionsOf(const Arguments& args);

// Writes hostOut, the program hostIn signed with Authenticode (SHA-256).
// Throws std::runtime_error when osslsigncode cannot be started or fails.
void SignProgram(const SigningOptions& options, const std::string& hostIn, const std::string& hostOut);

}  // namespace pack
