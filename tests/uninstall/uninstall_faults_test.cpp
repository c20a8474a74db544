// An uninstall after an upgrade that fails at any one of its changes ends
// either with the installation untouched (what it puts back failed, and was
// undone) or with the machine as it was before the first version, once
// Windows has restarted and deleted what was in use. The emulation fails
// each change in turn.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <optional>
#include <string>

#include "platform/emulated/sandbox.h"
#include "tests/support/fault_loop_fixture.h"
#include "tests/support/machine_state.h"
#include "tests/support/two_versions.h"

namespace {

namespace emulated = platform::emulated;
using support::MachineState;

class UninstallFaults : public support::FaultLoopFixture {
 protected:
  void InstallBothVersions() {
    for (support::SetupVersion* version : {&versions_.first, &versions_.second}) {
      versions_.Unpack(*version);
      versions_.Install(*version);
    }
  }

  // The uninstall with change n failing (0 for none).
  support::RecordingUninstallScreen Uninstall(uint64_t n) {
    emulated::ClearRequests();
    emulated::FailChange(n);
    support::RecordingUninstallScreen screen = versions_.Uninstall();
    changes_ = emulated::ChangesCounted();
    emulated::FailChange(0);
    return screen;
  }

  std::vector<std::string> Payloads() const { return {versions_.first.extract.Path(), versions_.second.extract.Path()}; }

  support::TwoVersions versions_;
  uint64_t changes_ = 0;
};

TEST_F(UninstallFaults, EveryChangeThatFailsLeavesTheInstallationOrTheMachineAsBefore) {
  const pack::MachineSnapshot pristine = MachineState(Payloads());
  InstallBothVersions();
  const pack::MachineSnapshot installed = MachineState(Payloads());
  Uninstall(0);
  const uint64_t total = changes_;
  EXPECT_TRUE(MachineState(Payloads()) == pristine) << support::Difference(pristine, MachineState(Payloads()));
  InstallBothVersions();
  ASSERT_TRUE(MachineState(Payloads()) == installed);

  int putBack = 0;
  for (uint64_t n = 1; n <= total; ++n) {
    SCOPED_TRACE("change " + std::to_string(n) + " of " + std::to_string(total) + " fails");
    const support::RecordingUninstallScreen screen = Uninstall(n);
    if (MachineState(Payloads()) == installed) {
      ++putBack;
      EXPECT_EQ(screen.finalMessage, "Nothing Removed");
      EXPECT_FALSE(screen.loggedFailures.empty());
      Uninstall(0);
    }
    support::CarryOutRestart();
    const pack::MachineSnapshot after = MachineState(Payloads());
    ASSERT_TRUE(after == pristine) << support::Difference(pristine, after);
    InstallBothVersions();
  }
  EXPECT_GT(putBack, 0);
}

}  // namespace

#endif
