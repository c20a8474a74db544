#!/usr/bin/env bash
# Builds the sample setup's payload into a set of several segments, lists it,
# extracts it flat as the setup program does, and checks every file byte for
# byte. Usage: scripts/main-job-sample.sh [BUILD_DIR] [OUTPUT_DIR]
# BUILD_DIR holds tools/pack/tolvane-pack (default build/native), or the
# Windows build's tolvane-pack.exe, which then runs under wine64; OUTPUT_DIR
# receives set/ and extracted/ (default: a fresh temporary folder).
# SETUP_EXE, when set, is copied into the set as setup.exe.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build/native}"
out="${2:-$(mktemp -d)}"
pack=("$build/tools/pack/tolvane-pack")
if [[ -f "${pack[0]}.exe" ]]; then pack=(/usr/lib/wine/wine64 "${pack[0]}.exe"); fi
sample="$here/examples/sample"

rm -rf "$out/set" "$out/extracted"
setup_exe=()
if [[ -n "${SETUP_EXE:-}" ]]; then setup_exe=(--setup-exe "$SETUP_EXE"); fi

"${pack[@]}" build --segment-size 1024 "${setup_exe[@]}" "$sample" "$out/set"
"${pack[@]}" set-list "$out/set"
"${pack[@]}" set-extract --flat "$out/set" "$out/extracted"

payload=(license.txt art/logo.bmp art/backdrop.bmp welcome.bat readme.txt notes.bat notes.ico
         data/notes.txt data/wordlist.txt docs/history.txt tolvsamp.ini fonts/readme-fonts.txt)
for file in "${payload[@]}"; do
  cmp "$sample/$file" "$out/extracted/$(basename "$file")"
done
extracted=$(find "$out/extracted" -type f | wc -l)
if [[ "$extracted" -ne "${#payload[@]}" ]]; then
  echo "expected ${#payload[@]} extracted files, found $extracted" >&2
  exit 1
fi
segments=$(find "$out/set" -name 'disk.[0-9][0-9][0-9]' | wc -l)
if [[ "$segments" -lt 2 ]]; then
  echo "expected a set of several segments, found $segments" >&2
  exit 1
fi
echo "Sample set: $segments segments in $out/set; ${#payload[@]} files extracted byte for byte into $out/extracted"
