// The fault-injection point of the emulated platform: every operation that
// changes the machine passes one gate, which counts it and may refuse it
// (see FailChange in platform/emulated/sandbox.h).
#pragma once

namespace platform::emulated {

// Counts one changing operation for its lifetime's outermost gate; a gate
// opened while another is open (the registry file a registry write rewrites)
// is part of that operation and neither counts nor fails.
class ChangeGate {
 public:
  ChangeGate();
  ~ChangeGate();
  ChangeGate(const ChangeGate&) = delete;
  ChangeGate& operator=(const ChangeGate&) = delete;

  // True when this operation is the one a test asked to fail.
  bool Refused() const { return refused_; }

 private:
  bool refused_ = false;
};

}  // namespace platform::emulated
