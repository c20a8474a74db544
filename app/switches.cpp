/*
 * Parses the setup's command-line arguments into SetupSwitches and writes them back out, either as
 * arguments for another run or as one line of text. ParseSwitches reads its arguments from a
 * queue, so TakeValue can push back the words split off a value whose closing quote was swallowed.
 * Plain words, flags and valued switches each go to their own field.
 */
#include "app/switches.h"

#include <deque>

#include "app/command_lines.h"
#include "platform/string_list.h"

namespace setup {

namespace {

bool StartsWithSwitch(const std::string& arg, const std::string& name) {
  // Only the prefix is upper-cased, so name must already be upper case; the rest of arg keeps its
  // case.
  return arg.size() >= name.size() && platform::UpperCaseAscii(arg.substr(0, name.size())) == name;
}

// The blank-separated words of text.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  while ((start = text.find_first_not_of(' ', start)) != std::string::npos) {
    const size_t end = text.find(' ', start);
    // When no blank follows, end is npos and substr takes the rest; start then becomes npos and
    // the loop ends.
    words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

// The value of a switch that takes the rest of its argument. A quote in it
// stood for "\" before the closing quote (the C runtime reads \" as a quote
// and then goes on in the same argument); what follows is put back in front
// of the arguments still to read.
std::string TakeValue(const std::string& rest, std::deque<std::string>& pending) {
  // A value wrapped in quotes loses them; a quote inside marks its end, e.g. C:\My Dir" /SILENT
  // gives "C:\My Dir\" and puts /SILENT back to be read next.
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') return rest.substr(1, rest.size() - 2);
  const size_t quote = rest.find('"');
  if (quote == std::string::npos) return rest;
  const std::vector<std::string> after = Words(rest.substr(quote + 1));
  pending.insert(pending.begin(), after.begin(), after.end());
  return rest.substr(0, quote) + "\\";
}

}  // namespace

SetupSwitches ParseSwitches(const std::vector<std::string>& args) {
  SetupSwitches switches;
  std::deque<std::string> pending(args.begin(), args.end());
  const struct {
    const char* name;
    std::string SetupSwitches::*value;
  } valued[] = {{"/DIR=", &SetupSwitches::dir}, {"/LOG=", &SetupSwitches::log},
                {kUninstallFromSwitch, &SetupSwitches::uninstallFrom}};
  const struct {
    const char* name;
    bool SetupSwitches::*flag;
  } flags[] = {{"/SILENT", &SetupSwitches::silent}, {"/VERYSILENT", &SetupSwitches::verySilent},
               {"/NORESTART", &SetupSwitches::noRestart}, {"/?", &SetupSwitches::showHelp}};
  while (!pending.empty()) {
    const std::string arg = std::move(pending.front());
    pending.pop_front();
    // An empty argument also counts as a word and is stored empty.
    if (arg.empty() || arg[0] != '/') {
      // "D:\My Setup\" arrives as D:\My Setup" as /DIR= values do.
      switches.words.push_back(TakeValue(arg, pending));
      continue;
    }
    const std::string upper = platform::UpperCaseAscii(arg);
    bool known = false;
    for (const auto& flag : flags) {
      // Flags match the whole argument with ASCII case ignored; the assignment both sets the flag
      // and marks the argument known.
      if (upper == flag.name) known = switches.*flag.flag = true;
    }
    for (const auto& switchWithValue : valued) {
      // Valued switches match by prefix, case ignored, but the value is cut from arg so it keeps
      // its case; a repeated switch overwrites the earlier value.
      if (known || !StartsWithSwitch(arg, switchWithValue.name)) continue;
      switches.*switchWithValue.value = TakeValue(arg.substr(std::string(switchWithValue.name).size()), pending);
      known = true;
    }
    // Only the first unknown argument is kept; later ones are dropped.
    if (!known && switches.unknown.empty()) switches.unknown = arg;
  }
  return switches;
}

std::string SwitchesHelpText() {
  return "Tolvane Setup\r\n"
         "\r\n"
         "setup.exe [switches] [folder\\ | title]\r\n"
         "\r\n"
         "/SILENT\tInstall or uninstall without questions; only the progress is shown.\r\n"
         "/VERYSILENT\tInstall or uninstall without showing any window.\r\n"
         "/DIR=\"folder\"\tInstall into this folder; when uninstalling, the installation to remove.\r\n"
         "/LOG=\"file\"\tWrite every step and every failure to this file.\r\n"
         "/NORESTART\tNever restart Windows at the end.\r\n"
         "/?\tShow this help.\r\n"
         "\r\n"
         "Exit codes: 0 done, 1 could not start or unpack, 2 cancelled,\r\n"
         "3 failed during the run, 4 no uninstall information.";
}

std::vector<std::string> SwitchArguments(const SetupSwitches& switches) {
  std::vector<std::string> args;
  // Leaves out /?, /UNINSTALLFROM= and any unknown argument, and gives dir and log without quotes,
  // each switch as one argument.
  if (switches.silent) args.emplace_back("/SILENT");
  if (switches.verySilent) args.emplace_back("/VERYSILENT");
  if (switches.noRestart) args.emplace_back("/NORESTART");
  if (!switches.dir.empty()) args.push_back("/DIR=" + switches.dir);
  if (!switches.log.empty()) args.push_back("/LOG=" + switches.log);
  args.insert(args.end(), switches.words.begin(), switches.words.end());
  return args;
}

std::string SwitchesText(const SetupSwitches& switches) {
  std::string text;
  // Joins items with single blanks, none before the first.
  const auto add = [&text](const std::string& item) { text += (text.empty() ? "" : " ") + item; };
  if (switches.silent) add("/SILENT");
  if (switches.verySilent) add("/VERYSILENT");
  if (switches.noRestart) add("/NORESTART");
  if (switches.showHelp) add("/?");
  // Unlike SwitchArguments, values are wrapped in quotes and every field is shown.
  if (!switches.dir.empty()) add("/DIR=\"" + switches.dir + "\"");
  if (!switches.log.empty()) add("/LOG=\"" + switches.log + "\"");
  if (!switches.uninstallFrom.empty()) add("/UNINSTALLFROM=\"" + switches.uninstallFrom + "\"");
  if (!switches.unknown.empty()) add(switches.unknown);
  for (const std::string& word : switches.words) add(word);
  return text;
}

}  // namespace setup
