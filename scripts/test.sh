#!/usr/bin/env bash
# Runs every test: the native suites, the sanitizer build's suites and fuzz
# targets, the Windows x64 build's suites under wine64, and a build of the
# x86 target's programs (which cannot run on these machines); the import
# tables of both Windows builds' setup.exe hold only KnownDLLs and comctl32.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
total_start=$SECONDS

stage "install dependencies" bash "$root/scripts/install-deps.sh"

native_tests() {
  configure_and_build native
  ctest --test-dir "$root/build/native" --output-on-failure -j "$jobs"
}
stage "native build and tests" native_tests

sanitizer_tests() {
  configure_and_build sanitize
  ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$root/build/sanitize" --output-on-failure -j "$jobs"
  bash "$root/scripts/run-fuzzers.sh" "$root/build/sanitize/fuzz" "${FUZZ_SECONDS:-60}"
}
stage "sanitizer build, tests and fuzzing" sanitizer_tests

windows_x64_tests() {
  configure_and_build windows-x64
  bash "$root/scripts/check-imports.sh" x86_64-w64-mingw32-objdump "$root/build/windows-x64/setup/setup.exe"
  use_fresh_wine_prefix
  ctest --test-dir "$root/build/windows-x64" --output-on-failure
  sh "$root/tests/platform/check_wine_links.sh" "$root/build/windows-x64"
  bash "$root/scripts/main-job-sample.sh" "$root/build/windows-x64" "$root/build/windows-x64/sample"
  bash "$root/scripts/pack-round-trip.sh" "$root/build/windows-x64"
  bash "$root/tests/wine/wizard_walk.sh" "$root/build/windows-x64"
  timeout 900 bash "$root/tests/wine/silent_setup.sh" "$root/build/windows-x64" "$root/build/native"
  timeout 600 bash "$root/tests/wine/ownership_setup.sh" "$root/build/windows-x64" "$root/build/native"
  timeout 600 bash "$root/tests/wine/try_against_wine.sh" "$root/build/windows-x64" "$root/build/native"
  timeout 600 bash "$root/tests/wine/one_file_setup.sh" "$root/build/windows-x64" "$root/build/native"
  discard_wine_prefix
}
stage "windows x64 build and tests under wine64" windows_x64_tests

# Its tests cannot run here: the programs people get are built.
windows_x86_build() {
  configure_and_build windows-x86 setup tolvane-pack
  bash "$root/scripts/check-imports.sh" i686-w64-mingw32-objdump "$root/build/windows-x86/setup/setup.exe"
}
stage "windows x86 build and its import table" windows_x86_build

echo "All stages passed in $((SECONDS - total_start)) s"
