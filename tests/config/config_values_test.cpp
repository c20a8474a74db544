// Integer forms, the registry form of "Main Directory" and finstall.cfg lines.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/config_values.h"
#include "config/install_list.h"

namespace {

// Each case pairs a text with the int32 it should give, and nullopt means the text is rejected.
// Decimal may carry a sign, and hex comes as "$", "0x" or "0X". Hex above 0x7FFFFFFF wraps to a
// negative value ("$FFFFFFFF" gives -1). Decimal 2147483648, hex wider than 32 bits, a bare prefix
// or sign, trailing letters and inner spaces are all rejected.
TEST(ParseProfileInteger, AcceptsDecimalWithSignAndThreeHexForms) {
  const std::vector<std::pair<std::string, std::optional<int32_t>>> cases = {
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"-20", -20},
      {"-2147483633", -2147483633},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$FF", 255},
      {"0xff0000", 0xFF0000},
      {"0X8000000F", static_cast<int32_t>(0x8000000Fu)},
      {"$FFFFFFFF", -1},
      {"2147483648", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"True", std::nullopt},
      {"12a", std::nullopt},
      {"1 2", std::nullopt},
      {"0xG1", std::nullopt},
  };
  // The streamed text names the case that failed.
  for (const auto& [text, value] : cases) EXPECT_EQ(config::ParseProfileInteger(text), value) << text;
}

// The text is cut at the first three commas only, so the fallback folder keeps its own comma. The
// key path gains a leading backslash when it has none.
TEST(ParseMainDirectoryReference, CutsFourPartsAndKeepsCommasInTheFallback) {
  const auto reference = config::ParseMainDirectoryReference("HKEY_LOCAL_MACHINE,Software\\Acme\\Tools,InstallPath,Acme, Tools");
  ASSERT_TRUE(reference);
  EXPECT_TRUE(reference->localMachine);
  EXPECT_EQ(reference->keyPath, "\\Software\\Acme\\Tools");
  EXPECT_EQ(reference->valueName, "InstallPath");
  EXPECT_EQ(reference->fallbackFolder, "Acme, Tools");

  // This mixed-case root is still accepted, but it does not set localMachine.
  const auto user = config::ParseMainDirectoryReference("HKEY_local_machine,\\Software\\X,Path,X App");
  ASSERT_TRUE(user);
  EXPECT_FALSE(user->localMachine);  // any other root text means HKEY_CURRENT_USER
  EXPECT_EQ(user->keyPath, "\\Software\\X");

  // This lowercase root is rejected outright, and so is text with no commas at all.
  EXPECT_FALSE(config::ParseMainDirectoryReference("hkey_current_user,Software\\X,Path,X"));
  EXPECT_FALSE(config::ParseMainDirectoryReference("Tolvane"));
}

// A line ends at CR, LF or CRLF. A line end at the very end adds no empty line, "\r\r\n" gives one
// empty line, "\n\r" counts as two ends, and NUL bytes stay inside their line.
TEST(SplitInstallLines, AcceptsEveryLineEnd) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},
      {"a\r\n\r\n", {"a", ""}},
      {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
  };
  for (const auto& [bytes, lines] : cases) EXPECT_EQ(config::SplitInstallLines(bytes).Lines(), lines);
}

// The CR that ends one Feed and the LF that starts the next still make one CRLF, so no empty line
// appears. Finish flushes "two", which has no line end.
TEST(LineSplitter, JoinsACrLfCutBetweenTwoPieces) {
  platform::TStringList lines;
  config::LineSplitter splitter(lines);
  splitter.Feed("one\r", 4);
  splitter.Feed("\ntwo", 4);
  splitter.Finish();
  EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"one", "two"}));
}

}  // namespace
