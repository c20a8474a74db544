// Token cutting, font styles and the path and command-line text helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_lines.h"
#include "app/Routines.h"
#ifndef _WIN32
#include "platform/emulated/command_line.h"
#endif

namespace {

using setup::SplitFirst;
using setup::SplitLast;

// One row of the SplitFirst table: the input text, the delimiter, and the tokens that repeated
// calls should cut off the front of the text, in order.
struct SplitCase {
  std::string text;
  char delimiter;
  std::vector<std::string> tokens;  // every token until the text is empty
};

// SplitFirst moves the leading field into token and removes that field and its delimiter from
// text. The loop stops as soon as text is empty, so an empty last field is never recorded. A
// leading delimiter, as in ",x", yields an empty first token.
TEST(SplitFirst, WalksAListFieldByField) {
  const std::vector<SplitCase> cases = {
      {"a,b,c", ',', {"a", "b", "c"}},
      {",x", ',', {"", "x"}},
      {"a,,b", ',', {"a", "", "b"}},
      {"a,", ',', {"a"}},  // a trailing delimiter leaves empty text
      {"plain", ',', {"plain"}},
      {"x\ty,z", '\t', {"x", "y,z"}},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    std::vector<std::string> tokens;
    // A do/while runs at least once, so text with no delimiter still gives its one token.
    do {
      // The token is preset to "stale" so each expectation proves that SplitFirst overwrites it,
      // even with an empty field.
      std::string token = "stale";
      SplitFirst(text, c.delimiter, token);
      tokens.push_back(token);
    } while (!text.empty());
    EXPECT_EQ(tokens, c.tokens) << c.text;
  }
}

// With nothing to cut, the old token content must be cleared rather than kept, and the text stays
// empty.
TEST(SplitFirst, EmptyTextGivesEmptyToken) {
  std::string text;
  std::string token = "stale";
  SplitFirst(text, ',', token);
  EXPECT_EQ(token, "");
  EXPECT_EQ(text, "");
}

// SplitLast takes what follows the final delimiter as the token and leaves what precedes it,
// without the delimiter, in text. With no delimiter the whole text becomes the token and text
// empties. "Apps\\" gives an empty token and "Apps".
TEST(SplitLast, CutsAfterTheLastDelimiter) {
  struct Case {
    std::string text;
    std::string token;
    std::string rest;
  };
  const std::vector<Case> cases = {
      {"Apps\\Tools\\My Tool", "My Tool", "Apps\\Tools"},
      {"Tool", "Tool", ""},
      {"Apps\\", "", "Apps"},
      {"\\Top", "Top", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    std::string token = "stale";
    SplitLast(text, '\\', token);
    EXPECT_EQ(token, c.token) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

// SplitFields always returns exactly the requested count. Short input is padded with empty
// strings, fields beyond the count are dropped, and empty input gives count empty fields.
TEST(SplitFields, PadsMissingFieldsAndDropsTheRest) {
  using Fields = std::vector<std::string>;
  EXPECT_EQ(setup::SplitFields("t,s,n,v", ',', 4), (Fields{"t", "s", "n", "v"}));
  EXPECT_EQ(setup::SplitFields("t,s", ',', 4), (Fields{"t", "s", "", ""}));
  EXPECT_EQ(setup::SplitFields("t,s,n,v,extra,more", ',', 4), (Fields{"t", "s", "n", "v"}));
  EXPECT_EQ(setup::SplitFields("", ',', 2), (Fields{"", ""}));
}

// A style is set only for a name matched exactly (case and a leading space both break the match)
// and closed by a comma. The last name of a list with no trailing comma is therefore ignored. A
// repeated name sets its bit once, and unknown names and empty fields are skipped.
TEST(ParseFontStyles, CountsOnlyNamesFollowedByAComma) {
  using namespace setup;
  const std::vector<std::pair<std::string, TFontStyles>> cases = {
      {"", 0},
      {"fsBold", 0},
      {"fsBold,", fsBold},
      {"fsBold,fsItalic", fsBold},
      {"fsBold,fsUnderline,", fsBold | fsUnderline},
      {"fsBold,fsItalic,fsUnderline,fsStrikeOut,", fsBold | fsItalic | fsUnderline | fsStrikeOut},
      {"fsbold,", 0},
      {"fsBold,fsBold,", fsBold},
      {" fsBold,", 0},
      {"fsNarrow,fsItalic,", fsItalic},
      {",,fsStrikeOut,", fsStrikeOut},
  };
  for (const auto& [list, styles] : cases) EXPECT_EQ(ParseFontStyles(list), styles) << list;
}

// The program path is wrapped in double quotes, since it may hold spaces, and the rest of the line
// follows one space later unquoted. With no second argument nothing follows the closing quote.
TEST(BuildCommandLine, QuotesTheProgramPath) {
  EXPECT_EQ(setup::BuildCommandLine("C:\\Program Files\\My App\\setup.exe", "My App"),
            "\"C:\\Program Files\\My App\\setup.exe\" My App");
  EXPECT_EQ(setup::BuildCommandLine("C:\\Temp\\tolvane_101010\\run me.exe"), "\"C:\\Temp\\tolvane_101010\\run me.exe\"");
}

// An argument with no space, tab or quote is written as is. Any other argument, including an empty
// one, is quoted: embedded quotes are escaped, and backslashes right before a quote are doubled.
// Thus "/DIR=C:\My Apps\" ends in two backslashes so its closing quote is not escaped.
TEST(QuoteArgument, WritesWhatTheRuntimeReadsBack) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/VERYSILENT", "/VERYSILENT"},
      {"App", "App"},
      {"C:\\Plain\\", "C:\\Plain\\"},  // no quote follows, so the backslash stays single
      {"/DIR=C:\\My Apps", "\"/DIR=C:\\My Apps\""},
      {"/DIR=C:\\My Apps\\", "\"/DIR=C:\\My Apps\\\\\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"tab\there", "\"tab\there\""},
      {"", "\"\""},
  };
  for (const auto& [argument, written] : cases) {
    EXPECT_EQ(setup::QuoteArgument(argument), written) << argument;
#ifndef _WIN32
    // Round trip: the emulated runtime must split the written form back into exactly one argument
    // equal to the input.
    EXPECT_EQ(platform::emulated::SplitArguments(written), std::vector<std::string>{argument}) << argument;
#endif
  }
}

// The copy's line is the quoted program path, then /UNINSTALLFROM= with the folder quoted (its
// trailing backslash doubled), then each argument quoted only where it needs it.
TEST(PrivateCopyCommandLine, PassesTheFolderAndEveryArgumentOn) {
  const std::string folder = "C:\\Program Files\\My App\\";
  const std::vector<std::string> args = {"/VERYSILENT", "/LOG=C:\\logs\\un install.txt", "My", "App"};
  const std::string line = setup::PrivateCopyCommandLine("C:\\Temp\\tolvane_uninstall\\setup.exe", folder, args);
  EXPECT_EQ(line,
            "\"C:\\Temp\\tolvane_uninstall\\setup.exe\" /UNINSTALLFROM=\"C:\\Program Files\\My App\\\\\" "
            "/VERYSILENT \"/LOG=C:\\logs\\un install.txt\" My App");
#ifndef _WIN32
  // What the copy's runtime reads after the quoted program path.
  const auto argumentsOf = [](const std::string& commandLine) {
    // The first quote followed by a space closes the program path, so skipping two characters past
    // it leaves only the arguments to split.
    return platform::emulated::SplitArguments(commandLine.substr(commandLine.find("\" ") + 2));
  };
  std::vector<std::string> expected = {"/UNINSTALLFROM=" + folder};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(argumentsOf(line), expected);
  // With no arguments the line carries the folder switch alone.
  EXPECT_EQ(argumentsOf(setup::PrivateCopyCommandLine("C:\\x\\setup.exe", folder, {})),
            std::vector<std::string>{"/UNINSTALLFROM=" + folder});
#endif
}

// In the quoted form the folder is the quoted path up to its last backslash, whatever follows the
// closing quote. The old unquoted form cuts at the last backslash of the whole value, so a title
// holding a backslash shifts the folder. An unclosed quote still yields the path's folder, and a
// value with no backslash yields "".
TEST(UninstallFolderFromCommand, ReadsQuotedAndOldUnquotedForms) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\"C:\\Program Files\\My App\\setup.exe\" My App", "C:\\Program Files\\My App\\"},
      // A title with backslashes must not move the folder in the quoted form.
      {"\"C:\\Apps\\Tool\\setup.exe\" Acme\\Tool 2", "C:\\Apps\\Tool\\"},
      {"C:\\Program Files\\My App\\setup.exe My App", "C:\\Program Files\\My App\\"},
      {"C:\\Apps\\setup.exe Acme\\Tool", "C:\\Apps\\setup.exe Acme\\"},  // old form: cut at the last "\"
      {"\"C:\\Unclosed\\setup.exe My App", "C:\\Unclosed\\"},
      {"", ""},
      {"setup.exe Title", ""},
  };
  for (const auto& [value, folder] : cases) EXPECT_EQ(setup::UninstallFolderFromCommand(value), folder) << value;
}

}  // namespace
