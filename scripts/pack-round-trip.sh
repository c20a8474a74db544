#!/usr/bin/env bash
# Round-trips a folder through tolvane-pack with every method: create, list,
# test, extract, then compare with the original. Usage:
#   scripts/pack-round-trip.sh BUILD_DIR
# BUILD_DIR holds tools/pack/tolvane-pack, or the Windows build's
# tolvane-pack.exe, which then runs under wine64.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
pack=("$build/tools/pack/tolvane-pack")
if [[ -f "${pack[0]}.exe" ]]; then pack=(/usr/lib/wine/wine64 "${pack[0]}.exe"); fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/examples/sample" "$work/sample"
head -c 20000 /dev/urandom > "$work/sample/noise.bin"   # stored: it does not compress

for method in none rle lzh lh5; do
  "${pack[@]}" create --method "$method" "$work/$method.vexa" "$work/sample"
  "${pack[@]}" list "$work/$method.vexa" >/dev/null
  "${pack[@]}" test "$work/$method.vexa"
  "${pack[@]}" extract "$work/$method.vexa" "$work/$method"
  diff -r "$work/sample" "$work/$method/sample"
  echo "$method: folder round trip exact"
done
