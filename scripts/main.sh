#!/usr/bin/env bash
# The main job: builds the Linux tools and both Windows targets, then turns
# the sample setup in examples/sample into a multi-segment payload, lists it
# and extracts it again.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

stage "install dependencies" bash "$root/scripts/install-deps.sh"
stage "native build" configure_and_build native
stage "windows x64 build" configure_and_build windows-x64
stage "windows x86 build" configure_and_build windows-x86

pack="$root/build/native/tools/pack/tolvane-pack"
out="$root/build/sample-setup"
extracted="$root/build/sample-extracted"

sample_setup() {
  rm -rf "$out" "$extracted"
  "$pack" build --segment-size 16384 \
    --setup-exe "$root/build/windows-x86/tools/pack/tolvane-pack.exe" \
    "$root/examples/sample" "$out"
  ls -l "$out"
  "$pack" set-list "$out"
  "$pack" set-extract --flat "$out" "$extracted"
  ls -l "$extracted"
}
stage "sample setup: build, list, extract" sample_setup
