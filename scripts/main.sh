#!/usr/bin/env bash
# The main job: builds the Linux tools and both Windows targets, then turns
# the sample setup in examples/sample into a multi-segment payload beside the
# shipping (x86) setup.exe, lists it and extracts it again.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

stage "install dependencies" bash "$root/scripts/install-deps.sh"
stage "native build" configure_and_build native
stage "windows x64 build" configure_and_build windows-x64
stage "windows x86 build" configure_and_build windows-x86

stage "sample setup: build, list, extract" env SETUP_EXE="$root/build/windows-x86/setup/setup.exe" \
  bash "$root/scripts/main-job-sample.sh" "$root/build/native" "$root/build/sample"
echo "The sample setup, ready to ship: $root/build/sample/set"
