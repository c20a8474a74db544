#!/usr/bin/env bash
# The main job: builds the Linux tools and both Windows targets, then turns
# the sample setup in examples/sample into a multi-segment payload beside the
# shipping (x86) setup.exe, lists it and extracts it again; runs
# `tolvane-pack try` on the sample, installs it silently under wine64 (with
# the x64 setup.exe), shows what landed in the wine prefix, uninstalls it
# through its QuietUninstallString and shows what is left; builds the
# sample as a one-file setup and in the folder form, both signed with a
# throwaway certificate, shows their verification and installs the one file
# silently under wine64; last, walks the wizard on a virtual display and
# takes a screenshot of every screen.
# Everything it prints also goes to build/main-job/main-job.log.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
out="$root/build/main-job"
mkdir -p "$out"
exec > >(tee "$out/main-job.log") 2>&1

stage "install dependencies" bash "$root/scripts/install-deps.sh"
stage "native build" configure_and_build native
stage "windows x64 build" configure_and_build windows-x64
stage "windows x86 build" configure_and_build windows-x86

stage "sample setup: build, list, extract" env SETUP_EXE="$root/build/windows-x86/setup/setup.exe" \
  bash "$root/scripts/main-job-sample.sh" "$root/build/native" "$root/build/sample"
stage "sample setup: tolvane-pack try, then a silent install and uninstall under wine64" \
  bash "$root/tests/wine/try_against_wine.sh" "$root/build/windows-x64" "$root/build/native" "$out/silent"
stage "sample setup: a signed one-file setup beside the folder form, installed silently under wine64" \
  bash "$root/tests/wine/one_file_setup.sh" "$root/build/windows-x64" "$root/build/native" "$out/one-file"
stage "sample setup: the wizard under wine64, with screenshots" \
  bash "$root/tests/wine/wizard_walk.sh" "$root/build/windows-x64"

echo "The sample setup, ready to ship: $root/build/sample/set"
echo "The silent run's setup logs: $out/silent/install.log and $out/silent/uninstall.log"
echo "What try and the wine install reported: $out/silent/try.txt and $out/silent/wine.txt"
echo "The signed one-file sample setup: $out/one-file/sample-setup.exe, the signed folder form beside it: $out/one-file/set"
echo "Screenshots of the wizard: $root/build/windows-x64/wizard-walk/*.png"
echo "This job's log: $out/main-job.log"
