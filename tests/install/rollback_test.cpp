// An upgrade that fails at any one of its changes leaves the machine
// exactly as it found it: the first version installed and uninstallable,
// other programs' files and values untouched, the payload where it was
// unpacked. The emulation fails each change in turn.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <optional>
#include <string>

#include "install/install_run.h"
#include "platform/emulated/sandbox.h"
#include "tests/support/fault_loop_fixture.h"
#include "tests/support/machine_state.h"
#include "tests/support/two_versions.h"

namespace {

namespace emulated = platform::emulated;
using support::MachineState;

class UpgradeFaults : public support::FaultLoopFixture {
 protected:
  // The first version installed, the second unpacked.
  void InstallFirstVersion() {
    versions_.Unpack(versions_.first);
    versions_.Install(versions_.first);
    versions_.Unpack(versions_.second);
  }

  // The upgrade with change n failing (0 for none); the reason when it failed.
  std::optional<std::string> Upgrade(uint64_t n) {
    emulated::ClearRequests();
    emulated::FailChange(n);
    std::optional<std::string> failure;
    try {
      versions_.Install(versions_.second);
    } catch (const install::EInstallFailed& error) {
      failure = error.Message();
      EXPECT_TRUE(error.NotUndone().empty()) << n;
    }
    changes_ = emulated::ChangesCounted();
    emulated::FailChange(0);
    return failure;
  }

  // Back to the first version installed: the whole of it removed, then
  // installed again.
  void BackToTheFirstVersion() {
    versions_.Uninstall();
    support::CarryOutRestart();
    InstallFirstVersion();
  }

  std::vector<std::string> Payloads() const { return {versions_.first.extract.Path(), versions_.second.extract.Path()}; }

  support::TwoVersions versions_;
  uint64_t changes_ = 0;
};

TEST_F(UpgradeFaults, EveryChangeThatFailsIsUndoneAndAFailureThatIsOvercomeEndsAsWithoutIt) {
  InstallFirstVersion();
  const pack::MachineSnapshot before = MachineState();
  ASSERT_EQ(Upgrade(0), std::nullopt);
  const uint64_t total = changes_;
  support::CarryOutRestart();
  const pack::MachineSnapshot upgraded = MachineState(Payloads());
  BackToTheFirstVersion();
  ASSERT_TRUE(MachineState() == before) << support::Difference(before, MachineState());

  int undone = 0, overcome = 0;
  for (uint64_t n = 1; n <= total; ++n) {
    SCOPED_TRACE("change " + std::to_string(n) + " of " + std::to_string(total) + " fails");
    if (const auto failure = Upgrade(n)) {
      ++undone;
      const pack::MachineSnapshot after = MachineState();
      ASSERT_TRUE(after == before) << *failure << "\n" << support::Difference(before, after);
    } else {
      // A payload file copied instead of moved, a backup deleted at restart.
      ++overcome;
      support::CarryOutRestart();
      const pack::MachineSnapshot after = MachineState(Payloads());
      ASSERT_TRUE(after == upgraded) << support::Difference(upgraded, after);
      BackToTheFirstVersion();
    }
  }
  EXPECT_GT(undone, 0);
  RecordProperty("changes", std::to_string(total));
  RecordProperty("overcome", std::to_string(overcome));
}

}  // namespace

#endif
