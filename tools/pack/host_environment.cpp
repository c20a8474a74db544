/*
 * Reads what the packer takes from the host environment and runs osslsigncode. HostTempFolder and
 * SourceDateEpochStamp read environment variables on each call. SigningOptionsOf turns a parsed
 * command line's signing options into a SigningOptions, and SignProgram turns that into an
 * osslsigncode command line and runs it as a host process.
 */
#include "tools/pack/host_environment.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "compress/archive_writer.h"
#include "platform/files.h"
#include "platform/process.h"

namespace pack {

std::string HostTempFolder() {
  const char* host = nullptr;
  for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
    // The first variable that is set wins, even when its value is empty; /tmp applies only when
    // none of the three is set.
    if ((host = std::getenv(name)) != nullptr) break;
  }
  std::string folder = platform::PathFromHost(host ? host : "/tmp");
  // Callers append file names to this folder, so the backslash is added even when the converted
  // path is empty.
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

std::optional<uint32_t> SourceDateEpochStamp() {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  // An empty value counts as unset, so SOURCE_DATE_EPOCH= keeps the files' own dates.
  if (!text || !*text) return std::nullopt;
  const std::string value = text;
  int64_t seconds = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  // The whole text must parse: "12x", "+12" and "-5" are refused rather than partly read.
  if (error != std::errc() || end != value.data() + value.size() || seconds < 0)
    throw UsageError("SOURCE_DATE_EPOCH is no number of seconds: " + value);
  return compress::DosDateTimeOfUnixTime(seconds);
}

std::optional<SigningOptions> SigningOptionsOf(const Arguments& args) {
  SigningOptions options;
  options.certificate = args.Option("sign-cert").value_or("");
  options.key = args.Option("sign-key").value_or("");
  options.passFile = args.Option("sign-pass-file").value_or("");
  options.timestampUrl = args.Option("timestamp-url").value_or("");
  // Any one of the four options turns signing on, so a lone --timestamp-url still demands both the
  // certificate and the key.
  if (options.certificate.empty() && options.key.empty() && options.passFile.empty() && options.timestampUrl.empty())
    return std::nullopt;
  if (options.certificate.empty() || options.key.empty())
    throw UsageError("signing needs both --sign-cert and --sign-key");
  return options;
}

void SignProgram(const SigningOptions& options, const std::string& hostIn, const std::string& hostOut) {
  std::vector<std::string> words = {"osslsigncode", "sign", "-certs", options.certificate, "-key", options.key,
                                    "-h", "sha256"};
  if (!options.passFile.empty()) words.insert(words.end(), {"-readpass", options.passFile});
  if (!options.timestampUrl.empty()) words.insert(words.end(), {"-ts", options.timestampUrl});
  words.insert(words.end(), {"-in", hostIn, "-out", hostOut});
  // nullopt means the program could not be started at all, as distinct from running and returning
  // a nonzero exit code.
  const std::optional<int> exitCode = platform::RunHostProgram(words);
  if (!exitCode) throw std::runtime_error("cannot start osslsigncode, which signs the setup (Debian package osslsigncode)");
  if (*exitCode != 0) throw std::runtime_error("osslsigncode could not sign " + hostIn + " (exit code " + std::to_string(*exitCode) + ")");
}

}  // namespace pack
