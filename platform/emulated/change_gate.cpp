/*
 * Counts and optionally refuses changing operations through a process-wide counter. Each
 * ChangeGate raises the nesting depth, and only the outermost gate takes a number and compares it
 * with the one FailChange set.
 */
#include "platform/emulated/change_gate.h"

#include "platform/emulated/sandbox.h"

namespace platform::emulated {
namespace {

struct ChangeCount {
  uint64_t counted = 0;
  // Zero never matches, since counted is at least 1 once incremented.
  uint64_t failing = 0;  // the number of the change to refuse; 0 for none
  int depth = 0;
};

ChangeCount& Changes() {
  static ChangeCount count;
  return count;
}

}  // namespace

ChangeGate::ChangeGate() {
  ChangeCount& changes = Changes();
  // Nested gates still raise the depth, which the destructor lowers, but they leave refused_
  // false.
  if (changes.depth++ > 0) return;
  refused_ = ++changes.counted == changes.failing;
}

ChangeGate::~ChangeGate() { --Changes().depth; }

void FailChange(uint64_t n) {
  // Counting restarts, so FailChange(3) refuses the third outermost gate opened after this call.
  Changes().counted = 0;
  Changes().failing = n;
}

uint64_t ChangesCounted() { return Changes().counted; }

}  // namespace platform::emulated
