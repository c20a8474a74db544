#!/usr/bin/env bash
# Runs every test: the native suites, the sanitizer build's suites and fuzz
# targets, the Windows x64 build's suites and setup runs under wine64 (side by
# side, each in a prefix and on a display of its own) and, beside them, a
# build of the x86 target's programs (which cannot run on these machines);
# the import tables of both Windows builds' setup.exe hold only KnownDLLs
# and comctl32. Prints each stage's time and, last, the three slowest tests.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
total_start=$SECONDS
# A run that passes this many seconds is warned of: CI gives the whole
# command 90 minutes on two cores, and every change lands through it.
warn_after=$((35 * 60))

stage "install dependencies" bash "$root/scripts/install-deps.sh"
# Every test's time, one "seconds name" line each, for the slowest tests.
test_times="$root/build/test-times.txt"
mkdir -p "$root/build"
: >"$test_times"

native_tests() {
  configure_and_build native
  ctest --test-dir "$root/build/native" --output-on-failure -j "$jobs"
  note_ctest_times "$root/build/native" native
}
stage "native build and tests" native_tests

sanitizer_tests() {
  configure_and_build sanitize
  ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$root/build/sanitize" --output-on-failure -j "$jobs"
  note_ctest_times "$root/build/sanitize" sanitizers
  bash "$root/scripts/run-fuzzers.sh" "$root/build/sanitize/fuzz" "${FUZZ_SECONDS:-60}"
}
stage "sanitizer build, tests and fuzzing" sanitizer_tests

windows_x64_build() {
  configure_and_build windows-x64
  bash "$root/scripts/check-imports.sh" x86_64-w64-mingw32-objdump "$root/build/windows-x64/setup/setup.exe"
}
stage "windows x64 build and its import table" windows_x64_build

# The jobs under wine: each makes a prefix of its own, and those that show
# windows a virtual display of their own, so that they run side by side.
x64="$root/build/windows-x64"
native="$root/build/native"
# The test programs, the links they save, and tolvane-pack.exe.
wine_test_programs() {
  trap discard_wine_prefix EXIT
  use_fresh_wine_prefix
  local status=0
  ctest --test-dir "$x64" --output-on-failure || status=$?
  note_ctest_times "$x64" wine
  ((status == 0))
  timed_test "wine: links read by lnkinfo" sh "$root/tests/platform/check_wine_links.sh" "$x64"
  timed_test "wine: sample set by tolvane-pack.exe" bash "$root/scripts/main-job-sample.sh" "$x64" "$x64/sample"
  timed_test "wine: tolvane-pack.exe round trip" bash "$root/scripts/pack-round-trip.sh" "$x64"
}
wizard_walk() { timed_test "wine: wizard walk" timeout 900 bash "$root/tests/wine/wizard_walk.sh" "$x64"; }
silent_setup() { timed_test "wine: silent setup" timeout 900 bash "$root/tests/wine/silent_setup.sh" "$x64" "$native"; }
ownership_setup() {
  timed_test "wine: ownership setup" timeout 600 bash "$root/tests/wine/ownership_setup.sh" "$x64" "$native"
}
try_against_wine() {
  timed_test "wine: try against wine" timeout 600 bash "$root/tests/wine/try_against_wine.sh" "$x64" "$native"
}
one_file_setup() {
  timed_test "wine: one-file setup" timeout 600 bash "$root/tests/wine/one_file_setup.sh" "$x64" "$native"
}
# Its tests cannot run here: the programs people get are built.
windows_x86_build() {
  configure_and_build windows-x86 setup tolvane-pack
  bash "$root/scripts/check-imports.sh" i686-w64-mingw32-objdump "$root/build/windows-x86/setup/setup.exe"
}
# The longest first, so that the short ones fill the end; one more job than
# cores, as a wine run often waits on its prefix's other processes. The x86
# build takes the cores they leave.
stage "windows x64 tests under wine64 and the x86 build, side by side" side_by_side $((jobs + 1)) \
  silent_setup ownership_setup wine_test_programs windows_x86_build wizard_walk one_file_setup try_against_wine

total=$((SECONDS - total_start))
echo "Slowest tests: $(sort -rn "$test_times" | head -3 | awk '{ seconds = $1; $1 = ""; printf "%s%s (%d s)", sep, substr($0, 2), seconds; sep = ", " }')"
echo "All stages passed in $total s"
if ((total > warn_after)); then
  echo "warning: the test command took $total s, more than $warn_after s; see the stage times above" >&2
fi
