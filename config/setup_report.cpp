/*
 * Writes a tab-separated report of what a setup folder would install. It loads the folder's
 * configuration into a fresh setup state and prints one line per option, uninstall value, program,
 * shortcut, entry and destination. Warnings are collected along the way and printed last. Some
 * checks read the folder's install.cfg again, for facts the state does not keep, such as whether a
 * section exists or the raw picture names.
 */
#include "config/setup_report.h"

#include <vector>

#include "app/Global.h"
#include "app/command_lines.h"
#include "app/Routines.h"
#include "config/profile_view.h"
#include "config/setup_config.h"
#include "config/setup_sources.h"
#include "platform/files.h"

namespace config {

namespace {

constexpr const char* kFirstSegmentName = "disk.001";
constexpr size_t kDesktopFieldCount = 8;
constexpr size_t kIniRegFieldCount = 4;

class Report {
 public:
  explicit Report(std::ostream& out) : out_(out) {}

  void Line(const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) out_ << (i ? "\t" : "") << fields[i];
    out_ << "\n";
  }
  // Warnings are held back until PrintWarnings, so they all follow the data lines.
  void Warn(const std::string& text) { warnings_.push_back(text); }
  void PrintWarnings() {
    for (const auto& warning : warnings_) Line({"warning", warning});
  }

 private:
  std::ostream& out_;
  std::vector<std::string> warnings_;
};

std::string YesNo(bool value) { return value ? "yes" : "no"; }

void PrintOptions(const setup::TSetupState& state, Report& report) {
  const std::vector<std::pair<const char*, std::string>> options = {
      {"Main Directory", state.MainDirectory},
      {"Under Program Files", YesNo(state.UnderProgramFiles)},
      {"Desktop Folder", state.DesktopFolder},
      {"Display Style", state.DisplayStyle},
      {"Logo Pos", state.LogoPos},
      {"Logo File", state.LogoFile},
      {"BitMap", state.BitmapFile},
      {"ReBoot Option", YesNo(state.RebootOption)},
      {"ReStart Option", YesNo(state.RestartOption)},
      {"16Bit App", YesNo(state.Is16BitApp)},
      {"32Bit App", YesNo(state.Is32BitApp)},
  };
  for (const auto& [key, value] : options) report.Line({"option", key, value});
}

// Start Menu, Desktop and Quick Launch, as ticked at first by the marks "X".
std::string ShortcutPlaces(const std::vector<std::string>& fields) {
  // These field indexes rely on SplitFields being asked for eight fields. Only an exact "X"
  // counts. Example: marks in fields 2 and 4 give "start-menu,quick-launch", and no marks give
  // "-".
  const std::vector<std::pair<size_t, const char*>> places = {{2, "start-menu"}, {3, "desktop"}, {4, "quick-launch"}};
  std::string list;
  for (const auto& [index, name] : places) {
    if (fields[index] != "X") continue;
    list += (list.empty() ? "" : ",") + std::string(name);
  }
  return list.empty() ? "-" : list;
}

// The values the Uninstall entry gets besides its name. Package managers
// list only entries that carry a version.
void PrintUninstallEntry(const SetupConfig& config, const std::string& setupDir, Report& report) {
  const setup::UninstallEntryDetails& entry = config.UninstallEntry;
  const std::vector<std::pair<const char*, std::string>> values = {
      {"Publisher", entry.Publisher}, {"DisplayVersion", entry.DisplayVersion}, {"HelpLink", entry.HelpLink}};
  for (const auto& [name, value] : values)
    if (!value.empty()) report.Line({"entry", name, value});
  // The section is read again because SetupConfig cannot tell a missing section from one with
  // empty values.
  const bool sectionMissing = ProfileView(setupDir + kInstallConfigName).ReadSection(kUninstallEntrySection).empty();
  if (sectionMissing)
    report.Warn("no \"Uninstall Entry\" section: the Uninstall entry shows no publisher, version or help link");
  if (entry.DisplayVersion.empty())
    report.Warn("no \"Display Version\": package managers skip an Uninstall entry without a version");
}

void PrintPrograms(const setup::TSetupState& state, const std::string& windowsDir, Report& report) {
  if (!state.LaunchApplication.empty()) {
    report.Line({"launch", setup::ExpandPathMacros(state.LaunchApplication, state.MainDirText, windowsDir)});
  }
  for (const auto& name : state.LaunchApps.Lines()) report.Line({"run", name});
  for (const auto& entry : state.DesktopEntries.Lines()) {
    // Prints field 0, field 1 with its path macros expanded, field 6 and the ticked places.
    const auto fields = setup::SplitFields(entry, ',', kDesktopFieldCount);
    report.Line({"shortcut", fields[0], setup::ExpandPathMacros(fields[1], state.MainDirText, windowsDir),
                 fields[6], ShortcutPlaces(fields)});
  }
}

void PrintEntries(const setup::TSetupState& state, Report& report) {
  for (const auto& entry : state.IniRegEntries.Lines()) {
    auto fields = setup::SplitFields(entry, ',', kIniRegFieldCount);
    // The label is put in front, so the line is "inireg" followed by the fields.
    fields.insert(fields.begin(), "inireg");
    report.Line(fields);
  }
  for (const auto& line : state.AutoexecLines.Lines()) report.Line({"autoexec", line});
}

bool SourceExists(const std::string& setupDir, const std::string& named) {
  return !FindSource(setupDir, named).empty();
}

void CheckSources(const setup::TSetupState& state, const std::string& setupDir, Report& report) {
  // When the first segment exists, every source, picture and program check is skipped.
  if (platform::FileExists(setupDir + kFirstSegmentName)) {
    report.Line({"payload", kFirstSegmentName});
    return;
  }
  for (const auto& line : state.InstallFiles.Lines()) {
    const std::string source = setup::InstallSourceOf(line);
    // Lines whose source has no file name are not checked.
    if (setup::SourceFileName(source).empty()) continue;  // a folder line or an empty line
    if (!SourceExists(setupDir, source)) report.Warn("source missing: " + line);
  }
  const ProfileView installConfig(setupDir + kInstallConfigName);
  for (const char* key : {"Logo File", "BitMap"}) {
    // The raw key value is checked, not the file-name part that LoadSetupConfig keeps.
    const std::string picture = installConfig.ReadString("Setup Screen", key, "");
    if (!picture.empty() && !SourceExists(setupDir, picture)) report.Warn("picture missing: " + picture);
  }
  for (const auto& name : state.LaunchApps.Lines()) {
    if (!SourceExists(setupDir, name)) report.Warn("program to run missing: " + name);
  }
}

void CheckDestinations(const setup::TSetupState& state, const SetupConfig& config, Report& report) {
  // Only the first heading line's text is checked.
  if (config.HeadingLines[0].Text.empty()) report.Warn("empty title: the Uninstall entry would be written into the Uninstall key itself");
  for (const auto& destination : state.DestPaths.Lines()) {
    if (!setup::IsAbsolutePath(destination)) report.Warn("relative destination: " + destination);
  }
}

}  // namespace

void WriteSetupReport(const std::string& setupDir, const std::string& windowsDir, std::ostream& out,
                      const std::string& carriedPayload) {
  setup::TSetupState state;
  // If ProposeInstallFolder throws, the exception leaves here before any report line is written.
  const SetupConfig config = LoadSetupConfig(setupDir, state, windowsDir);

  Report report(out);
  report.Line({"title", config.HeadingLines[0].Text});
  report.Line({"folder", state.MainDirText});
  for (const auto& destination : state.DestPaths.Lines()) report.Line({"dest", destination});
  PrintOptions(state, report);
  PrintUninstallEntry(config, setupDir, report);
  PrintPrograms(state, windowsDir, report);
  PrintEntries(state, report);
  // A carried payload replaces the source checks, but destinations are checked in both cases.
  if (carriedPayload.empty()) {
    CheckSources(state, setupDir, report);
  } else {
    report.Line({"payload", carriedPayload});
  }
  CheckDestinations(state, config, report);
  report.PrintWarnings();
}

}  // namespace config
