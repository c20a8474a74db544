// A fresh set folder, scratch folder and output folder per test, and a
// component configured the way the setup program drives it: no prompts,
// every file flat into the output folder.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/files.h"
#include "platform/path_text.h"
#include "segment/Segment.h"
#include "tests/segment/set_fixture.h"
#include "tests/support/test_folder.h"

namespace segtest {

class SegmentSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::CreateFolder(setDir));
    ASSERT_TRUE(platform::CreateFolder(outDir));
  }

  // Points comp at the set folder with base name "disk", scratch folder
  // tmpDir, no prompts, and every file flat into outDir.
  void Configure(segment::TSegCompress& comp, const std::string& ext = "") {
    comp.SetSegBaseName("disk");
    comp.SetSegExt(ext);
    comp.SetSegDir(setDir);
    comp.SetSegTmpDir(tmpDir);
    comp.SetSegPopUp(false);
    comp.OnCheckFile = [this](std::string& path, compress::TCProcessMode) {
      path = outDir + platform::FileNamePart(path);
    };
  }

  // Expands the set; the message of the exception that ends it, or "".
  static std::string ExpandMessage(segment::TSegCompEZ& comp) {
    try {
      comp.ExpandSet();
    } catch (const platform::Exception& error) {
      return error.what();
    }
    return "";
  }

  // Name and content of every file in outDir.
  std::map<std::string, std::string> Extracted() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : FilesIn(outDir)) files[name] = support::ReadWholeFile(outDir + name);
    return files;
  }

  support::TestFolder folder;
  const std::string setDir = folder.Path() + "set\\";
  const std::string outDir = folder.Path() + "out\\";
  const std::string tmpDir = folder.Path() + "tmp";
};

}  // namespace segtest
