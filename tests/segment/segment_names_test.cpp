// Segment naming, template folders and the property setters.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "segment/Segment.h"

namespace {

using segment::TSegCompress;

// With no extension the number is padded to three digits and longer numbers are printed whole;
// with an extension the number is dropped, so every segment gets the same name.
TEST(SegmentFileName, PadsNumbersToThreeDigitsOrUsesTheExtension) {
  struct Case {
    const char* ext;
    uint32_t number;
    const char* name;
  } cases[] = {
      {"", 1, "disk.001"}, {"", 12, "disk.012"},  {"", 999, "disk.999"},
      {"", 1000, "disk.1000"}, {"", 65535, "disk.65535"}, {"seg", 3, "disk.seg"},
  };
  for (const Case& c : cases) EXPECT_EQ(segment::SegmentFileName("disk", c.ext, c.number), c.name);
}

// SetSegExt keeps three characters; SetSegSize raises values under 16384 to 16384; SetSegBaseName
// keeps only the part after the last backslash or drive colon, lower-cased, and falls back to
// "SegData" when none is left; SetSegDir lower-cases and falls back to "a:\\".
TEST(SegCompressSetters, KeepTheirRules) {
  TSegCompress comp;
  EXPECT_EQ(comp.SegBaseName(), "SegData");
  EXPECT_EQ(comp.SegDir(), "a:\\");
  EXPECT_EQ(comp.SegExt(), "");
  EXPECT_TRUE(comp.SegPopUp());
  EXPECT_EQ(comp.SegSize(), 1440000);

  comp.SetSegExt("abcd");
  EXPECT_EQ(comp.SegExt(), "abc");
  comp.SetSegExt("se");
  EXPECT_EQ(comp.SegExt(), "se");

  comp.SetSegSize(1000);
  EXPECT_EQ(comp.SegSize(), 16384);
  comp.SetSegSize(20000);
  EXPECT_EQ(comp.SegSize(), 20000);

  comp.SetSegBaseName("C:\\Data\\Disk");
  EXPECT_EQ(comp.SegBaseName(), "disk");
  comp.SetSegBaseName("B:Set1");
  EXPECT_EQ(comp.SegBaseName(), "set1");
  comp.SetSegBaseName("C:\\Data\\");
  EXPECT_EQ(comp.SegBaseName(), "SegData");
  comp.SetSegBaseName("");
  EXPECT_EQ(comp.SegBaseName(), "SegData");

  comp.SetSegDir("C:\\Some\\Dir");
  EXPECT_EQ(comp.SegDir(), "c:\\some\\dir");
  comp.SetSegDir("");
  EXPECT_EQ(comp.SegDir(), "a:\\");
}

// Lower-cases ASCII letters only, to build the expected values from the current folder.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

TEST(SegCompressSetters, ExpandRelativeFoldersAndDropOneTrailingBackslash) {
  TSegCompress comp;
  std::string current = platform::CurrentFolder();
  // The current folder may or may not end in a backslash, so one is added before "Sub".
  if (current.back() != '\\') current += '\\';
  comp.SetSegDir("Sub");
  EXPECT_EQ(comp.SegDir(), Lower(current + "Sub"));

  // SegTmpDir drops exactly one trailing backslash: of two, one stays.
  comp.SetSegTmpDir("C:\\Temp\\");
  EXPECT_EQ(comp.SegTmpDir(), "c:\\temp");
  comp.SetSegTmpDir("C:\\Temp\\\\");
  EXPECT_EQ(comp.SegTmpDir(), "c:\\temp\\");
  // An empty SegTmpDir becomes the lower-cased current folder without a trailing backslash, the
  // same as a fresh TSegCompress starts with.
  comp.SetSegTmpDir("");
  std::string expected = Lower(platform::CurrentFolder());
  if (expected.back() == '\\') expected.pop_back();
  EXPECT_EQ(comp.SegTmpDir(), expected);
  EXPECT_EQ(TSegCompress().SegTmpDir(), expected);
}

TEST(SegCompEZ, HasTheBuilderDefaultsAndCopiesSegSource) {
  segment::TSegCompEZ comp;
  EXPECT_EQ(comp.SegBuildMode, segment::TBuildMode::bmRecursive);
  EXPECT_EQ(comp.SegCompType, compress::TCompressionMethod::coLZH);
  EXPECT_FALSE(comp.SegMultiArc);
  EXPECT_EQ(comp.ArcList().Count(), 0);

  platform::TStringList source;
  source.Add("one");
  source.Add("two");
  // SetSegSource copies the list: the line added to source afterwards does not show up in comp.
  comp.SetSegSource(source);
  source.Add("three");
  EXPECT_EQ(comp.SegSource().Lines(), (std::vector<std::string>{"one", "two"}));
}

}  // namespace
