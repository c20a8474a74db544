// Drives the setup program on the headless backend the way a person does:
// start it in a setup folder, click buttons that can be seen, read pages.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "install/uninstall_entry.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "tests/setup_support/setup_folder.h"
#include "tests/support/setup_machine.h"
#include "tests/support/test_folder.h"
#include "ui/headless/headless_backend.h"
#include "wizard/setup_program.h"

namespace wizard {

// A small setup: install.cfg of the given lines, two payload files, and a
// licence when asked for.
inline support::SetupPayload SmallSetup(bool licence, const std::string& installCfg = "") {
  support::SetupPayload payload;
  payload.installCfg = "[Setup Screen]\nText Line 1=Small App\n" + installCfg;
  payload.finstallCfg = "Installation Directory,app.exe\r\nInstallation Directory,readme.txt\r\n";
  payload.files = {{"app.exe", "MZ app"}, {"readme.txt", "read me"}};
  if (licence) payload.files.emplace_back("license.txt", "Line one\r\nLine two\r\n");
  payload.method = compress::TCompressionMethod::coNone;
  return payload;
}

constexpr const char* kSampleTitle = "Tolvane Sample Notes 1.0";

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The sample setup; under Windows without the program it opens at the end,
// which would stay open after the test.
inline support::SetupPayload QuietSample() {
  support::SetupPayload sample = support::SampleSetup();
#ifdef _WIN32
  const size_t launch = sample.installCfg.find("Launch Application=");
  sample.installCfg.erase(launch, sample.installCfg.find('\n', launch) + 1 - launch);
#endif
  return sample;
}

// Arranges for all that the sample setup installs into folder, and its
// INI file, links, registry keys and Uninstall entry, to go when machine goes.
inline void RemoveSampleAtEnd(support::SetupMachine& machine, const std::string& folder) {
  using platform::RegistryRoot;
  const std::string& w = machine.windowsDir;
  machine.RemoveAtEnd(folder);
  for (const std::string* base : {&machine.shell.programs, &machine.shell.desktop})
    machine.RemoveAtEnd(*base + "Tolvane Sample\\");
  for (const std::string& file : {w + "\\tolvsamp.ini", w + "\\Fonts\\readme-fonts.txt",
                                  machine.shell.startMenu + "Sample Notes.lnk", machine.shell.startMenu + "Read Me.lnk",
                                  machine.shell.quickLaunch + "Read Me.lnk"})
    machine.RemoveFileAtEnd(file);
  machine.RemoveKeyAtEnd(RegistryRoot::LocalMachine, install::UninstallKeyPath(kSampleTitle));
  for (RegistryRoot root : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine})
    machine.RemoveKeyAtEnd(root, "Software\\Dunmoor");
}

class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder_ = platform::CurrentFolder();
    ASSERT_TRUE(platform::ChangeFolder(setupDir.Path()));
  }
  void TearDown() override {
    program.reset();
    platform::ChangeFolder(previousFolder_);
    EXPECT_TRUE(backend.Surprises().empty());
    EXPECT_EQ(backend.UnusedAnswers(), 0u);
  }

  // Starts the program in the current folder; false when it ended at once.
  bool Start(const std::vector<std::string>& args = {}) {
    program = std::make_unique<SetupProgram>(backend, args);
    return program->Start();
  }
  bool StartWith(const support::SetupPayload& payload) {
    support::WriteSetupFolder(setupDir.Path(), payload);
    return Start();
  }
  TDisplayScreen& Screen() { return program->Screen(); }
  setup::TSetupState& State() { return program->State(); }
  int Page() { return Screen().Notebook1->PageIndex(); }
  // A click on a button the person can see.
  static void Click(ui::Button& button) {
    ASSERT_TRUE(button.Showing()) << button.Name() << " is not showing";
    button.Click();
  }

  support::TestFolder setupDir;
  ui::headless::HeadlessBackend backend;
  std::unique_ptr<SetupProgram> program;

 private:
  std::string previousFolder_;
};

}  // namespace wizard
