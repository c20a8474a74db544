#!/usr/bin/env bash
# The main job: builds what it runs (tolvane-pack for Linux and Windows, the
# x64 and x86 setup.exe, the GUI driver of the wizard walk), then turns the
# sample setup in examples/sample into a multi-segment payload beside the
# shipping (x86) setup.exe, lists it and extracts it again; then, side by
# side under wine64 (with the x64 setup.exe), each in a prefix of its own:
# runs `tolvane-pack try` on the sample, installs it silently, shows what
# landed in the wine prefix, uninstalls it through its QuietUninstallString
# and shows what is left; builds the sample as a one-file setup and in the
# folder form, both signed with a throwaway certificate, shows their
# verification and installs the one file silently; and walks the wizard on
# a virtual display, taking a screenshot of every screen.
# Everything it prints also goes to build/main-job/main-job.log.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
out="$root/build/main-job"
mkdir -p "$out"
exec > >(tee "$out/main-job.log") 2>&1

stage "install dependencies" bash "$root/scripts/install-deps.sh"
stage "native build: tolvane-pack" configure_and_build native tolvane-pack
stage "windows x64 build: setup.exe, tolvane-pack.exe and the GUI driver" \
  configure_and_build windows-x64 setup tolvane-pack gui_driver message_sender
stage "windows x86 build: setup.exe" configure_and_build windows-x86 setup

stage "sample setup: build, list, extract" env SETUP_EXE="$root/build/windows-x86/setup/setup.exe" \
  bash "$root/scripts/main-job-sample.sh" "$root/build/native" "$root/build/sample"

x64="$root/build/windows-x64"
native="$root/build/native"
try_then_silent_install() { bash "$root/tests/wine/try_against_wine.sh" "$x64" "$native" "$out/silent"; }
signed_one_file_setup() { bash "$root/tests/wine/one_file_setup.sh" "$x64" "$native" "$out/one-file"; }
wizard_walk_with_screenshots() { bash "$root/tests/wine/wizard_walk.sh" "$x64"; }
stage "sample setup under wine64, side by side: try and a silent install, a signed one-file setup, the wizard" \
  side_by_side 3 try_then_silent_install signed_one_file_setup wizard_walk_with_screenshots

echo "The sample setup, ready to ship: $root/build/sample/set"
echo "The silent run's setup logs: $out/silent/install.log and $out/silent/uninstall.log"
echo "What try and the wine install reported: $out/silent/try.txt and $out/silent/wine.txt"
echo "The signed one-file sample setup: $out/one-file/sample-setup.exe, the signed folder form beside it: $out/one-file/set"
echo "Screenshots of the wizard: $root/build/windows-x64/wizard-walk/*.png"
echo "This job's log: $out/main-job.log"
