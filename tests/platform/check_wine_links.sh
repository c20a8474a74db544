#!/bin/sh
# Checks links written by the Windows build's shell (under wine) with lnkinfo
# on the host, as the native suite checks the emulated backend's links.
# Usage: tests/platform/check_wine_links.sh WINDOWS_BUILD_DIR
set -eu
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
windows_out="Z:$(printf '%s' "$out" | tr / '\\')"
TOLVANE_KEEP_LINKS="$windows_out" WINEDEBUG=-all "${WINE:-/usr/lib/wine/wine64}" \
  "$build/tests/platform_tests.exe" --gtest_filter=LinkContract.LinksRoundTrip >/dev/null
lnkinfo "$out/wine.lnk" >"$out/shown.txt"
for expected in 'Local path.*\\app\.exe$' 'Command line arguments.*: /quiet "two words"$' \
    'Working directory.*\\$' 'Description.*: Tolvane App$' 'Icon location.*\\app\.ico$' 'Icon index.*: 2$'; do
  if ! grep -q "$expected" "$out/shown.txt"; then
    echo "lnkinfo does not show $expected:" >&2
    cat "$out/shown.txt" >&2
    exit 1
  fi
done
echo "lnkinfo reads the Windows build's link"
