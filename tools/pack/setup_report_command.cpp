// tolvane-pack inspect: the setup report of a setup folder (see config/setup_report.h).
#include <iostream>
#include <stdexcept>
#include <string>

#include "app/command_lines.h"
#include "config/setup_report.h"
#include "platform/files.h"
#include "tools/pack/command_line.h"

namespace pack {
namespace {

constexpr const char* kDefaultWindowsDir = "C:\\WINDOWS";

int RunInspect(const Arguments& args) {
  args.ExpectPositionals(1, 1);
  const std::string setupDir =
      setup::WithTrailingBackslash(platform::FullPath(platform::PathFromHost(args.Positionals()[0])));
  if (!platform::FolderExists(setupDir)) throw std::runtime_error("no such folder: " + args.Positionals()[0]);
  config::WriteSetupReport(setupDir, args.Option("windows-dir").value_or(kDefaultWindowsDir), std::cout);
  return 0;
}

const CommandRegistration inspect({"inspect", "[--windows-dir DIR] SETUPDIR",
                                   "shows the title, installation folder, destinations, Uninstall entry values, "
                                   "shortcuts and entries of a setup folder, and warns of missing sources",
                                   RunInspect, {"windows-dir"}});

}  // namespace
}  // namespace pack
