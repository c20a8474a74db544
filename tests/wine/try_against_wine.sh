#!/usr/bin/env bash
# Runs `tolvane-pack try` on the sample setup and prints what it says the
# installation leaves on a machine; installs the same set with setup.exe
# /VERYSILENT /LOG under wine, prints what landed in the wine prefix in the
# same form (files, folders, links as lnkinfo reads them, INI values,
# registry values, the Uninstall entry), uninstalls it with the command of
# its "QuietUninstallString" (and /LOG) and prints what is left behind. Fails unless
# the two accounts agree once the user's shell folders are named alike.
# Usage: tests/wine/try_against_wine.sh BUILD_DIR [NATIVE_BUILD_DIR [OUT_DIR]]
# BUILD_DIR is the windows-x64 build (its setup.exe runs); the native build
# (default build/native) gives tolvane-pack; OUT_DIR (default
# BUILD_DIR/try-against-wine) receives the set, both accounts and the
# setup's install and uninstall logs. Every wait is bounded; the wineserver
# and Xvfb are ended on every path.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"
source "$(dirname "$0")/prefix_checks.sh"
check_name="try against wine"
build="$(cd "$1" && pwd)"
native="$(cd "${2:-$root/build/native}" && pwd)"
out="${3:-$build/try-against-wine}"

rm -rf "$out"
mkdir -p "$out"
SETUP_EXE="$build/setup/setup.exe" bash "$root/scripts/main-job-sample.sh" "$native" "$out/sample" >/dev/null
set_dir="$out/sample/set"

echo "--- tolvane-pack try $set_dir"
# Its exit code says whether anything is left behind; the comparison below
# judges what it printed.
"$native/tools/pack/tolvane-pack" try "$set_dir" >"$out/try.txt" || echo "(tolvane-pack try: exit code $?)"
cat "$out/try.txt"

begin_wine_run

title="$(sed -n 's/^Text Line 1=//p' "$set_dir/install.cfg" | tr -d '\r')"
silent_account "$set_dir" "$set_dir/setup.exe" "$title" "$out/" >"$out/wine.txt"
echo "--- what the silent install left in the wine prefix, and what its uninstall left behind"
cat "$out/wine.txt"

difference="$(diff <(alike "$out/try.txt") <(alike "$out/wine.txt"))" ||
  fail "tolvane-pack try (<) and the wine install (>) differ:"$'\n'"$difference"
echo "tolvane-pack try and the wine install agree; the setup's logs are $out/install.log and $out/uninstall.log"
