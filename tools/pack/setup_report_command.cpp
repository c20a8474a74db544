// tolvane-pack inspect: the setup report of a setup folder or of a one-file
// setup (see config/setup_report.h), with its signature and recorded sums.
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_lines.h"
#include "bundle/setup_parts.h"
#include "config/setup_report.h"
#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/scratch_folder.h"
#include "tools/pack/command_line.h"
#include "tools/pack/host_environment.h"
#include "tools/pack/signature_verification.h"

namespace pack {
namespace {

constexpr const char* kDefaultWindowsDir = "C:\\WINDOWS";
constexpr const char* kOneFilePayload = "one-file";

// The "signed" line of a verdict.
std::string SignedLine(const SignatureVerdict& verdict) {
  switch (verdict.state) {
    case SignatureState::NoProgram:
      return "signed\tno\tno Windows program";
    case SignatureState::Unsigned:
      return "signed\tno";
    case SignatureState::CoversFile:
      return "signed\tyes\tthe signature covers the file as it is";
    case SignatureState::FileChanged:
      return "signed\tyes\tthe file was changed after it was signed";
    case SignatureState::Invalid:
      return "signed\tyes\tthe signature is not valid: " + verdict.detail;
    case SignatureState::NotVerified:
      return "signed\tyes\ta signature is present; not verified";
  }
  return "";
}

// The report's last lines: "signed" with the signature's state, "signer"
// with who signed when the signature holds, "hashes" with whether every
// part matches its recorded SHA-256 (a line for each damaged part, or for a
// damaged index).
struct Checks {
  SignatureVerdict signature;
  bool recorded = false;
  size_t parts = 0;
  std::vector<std::string> damaged;

  bool Hold() const {
    return damaged.empty() && signature.state != SignatureState::FileChanged &&
           signature.state != SignatureState::Invalid;
  }
  void Print() const {
    std::cout << SignedLine(signature) << "\n";
    if (!signature.signer.empty())
      std::cout << "signer\t" << signature.signer << "\twhether Windows trusts this certificate is not checked here\n";
    if (!recorded && damaged.empty()) std::cout << "hashes\tnone recorded\n";
    if (recorded && damaged.empty()) std::cout << "hashes\tmatch\t" << parts << " parts\n";
    for (const std::string& name : damaged) std::cout << "hashes\tdamaged\t" << name << "\n";
  }
};

// The checks of the setup program at program; parts holds its parts when
// their index could be read.
Checks CheckSetup(const std::string& program, const std::function<std::unique_ptr<bundle::SetupParts>()>& findParts,
                  std::unique_ptr<bundle::SetupParts>& parts) {
  Checks checks;
  platform::TFileStream file(program, platform::OpenMode::ReadDenyWrite);
  checks.signature = VerifyProgramSignature(file);
  try {
    parts = findParts();
  } catch (const bundle::EDamagedSetup& damage) {
    checks.damaged.push_back(damage.Part());
    return checks;
  }
  checks.recorded = parts->Checked();
  if (checks.recorded) {
    checks.parts = parts->Index()->parts.size();
    checks.damaged = parts->DamagedParts();
  }
  return checks;
}

int InspectFolder(const std::string& setupDir, const std::string& windowsDir) {
  config::WriteSetupReport(setupDir, windowsDir, std::cout);
  const std::string program = setupDir + bundle::kProgramPartName;
  if (!platform::FileExists(program)) return 0;
  std::unique_ptr<bundle::SetupParts> parts;
  const Checks checks = CheckSetup(program, [&] { return bundle::SetupParts::Find("", setupDir); }, parts);
  checks.Print();
  return checks.Hold() ? 0 : 1;
}

int InspectOneFile(const std::string& program, const std::string& windowsDir) {
  std::unique_ptr<bundle::SetupParts> parts;
  const Checks checks = CheckSetup(program, [&] { return bundle::SetupParts::OfOneFile(program); }, parts);
  if (checks.damaged.empty()) {
    // The configuration as the setup program reads it, from its copies.
    platform::ScratchFolder scratch(HostTempFolder());
    for (const char* name : {"install.cfg", "finstall.cfg"}) parts->Place(name, scratch.Path() + name);
    config::WriteSetupReport(scratch.Path(), windowsDir, std::cout, kOneFilePayload);
  }
  checks.Print();
  return checks.Hold() ? 0 : 1;
}

int RunInspect(const Arguments& args) {
  args.ExpectPositionals(1, 1);
  const std::string path = platform::FullPath(platform::PathFromHost(args.Positionals()[0]));
  const std::string windowsDir = args.Option("windows-dir").value_or(kDefaultWindowsDir);
  if (platform::FolderExists(path)) return InspectFolder(setup::WithTrailingBackslash(path), windowsDir);
  // A setup.exe of the folder form is inspected with the files beside it.
  if (platform::FileExists(path) && !bundle::CarriesOneFileSetup(path))
    return InspectFolder(platform::FolderPart(path), windowsDir);
  if (platform::FileExists(path)) return InspectOneFile(path, windowsDir);
  throw std::runtime_error("no such folder or file: " + args.Positionals()[0]);
}

const CommandRegistration inspect({"inspect", "[--windows-dir DIR] SETUP",
                                   "shows the title, installation folder, destinations, Uninstall entry values, "
                                   "shortcuts and entries of a setup folder or a one-file setup, warns of missing "
                                   "sources, and says whether its setup.exe is signed, whether that signature holds for "
                                   "the file as it is (verified on Linux; the Windows build only finds it), who "
                                   "signed it, and whether the parts match the SHA-256 sums it records (exit "
                                   "status 1 when the signature or a part does not hold)",
                                   RunInspect, {"windows-dir"}});

}  // namespace
}  // namespace pack
