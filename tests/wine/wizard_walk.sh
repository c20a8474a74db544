#!/usr/bin/env bash
# Runs the real setup.exe of the sample setup under wine on a virtual X
# display and lets tests/wine/gui_driver walk its wizard, taking a screenshot
# of the extraction dialog and every page into BUILD_DIR/wizard-walk/; then
# runs it from a copy of the set without its second segment and lets the
# driver answer the message boxes that follow, from a copy whose install.cfg
# asks for the welcome page (and another background and logo place) through
# to the Finished page, and from a folder
# with an empty uninstall log (the uninstall page).
# Usage: tests/wine/wizard_walk.sh BUILD_DIR (the windows-x64 build)
# Every wait is bounded; setup.exe, the driver, the wineserver and Xvfb are
# ended on every path.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
out="$build/wizard-walk"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

export WINEPREFIX="$(mktemp -d /tmp/tolvane-wizard-wine.XXXXXX)"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=""
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

# The first free display from :57 on.
display=57
while [[ -e /tmp/.X$display-lock || -e /tmp/.X11-unix/X$display ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
[[ -e /tmp/.X11-unix/X$display ]] || { echo "Xvfb did not start on :$display" >&2; exit 1; }
export DISPLAY=":$display"

# A fresh prefix whose programs all show in one 1024 x 768 virtual desktop.
timeout 180 "$wine" wineboot -i >/dev/null 2>&1
timeout 60 "$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
timeout 60 "$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
# The screens name Windows fonts; Debian's metric-compatible ones stand in
# (fonts-liberation). "MS Sans Serif" is wine's own bitmap font (fonts-wine).
substitutes='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
for pair in "Times New Roman=Liberation Serif" "Arial=Liberation Sans" "Courier New=Liberation Mono"; do
  timeout 60 "$wine" reg add "$substitutes" /v "${pair%%=*}" /d "${pair#*=}" /f >/dev/null 2>&1
done
timeout 60 "$wineserver" -w

rm -rf "$out"
mkdir -p "$out"
SETUP_EXE="$build/setup/setup.exe" bash "$here/scripts/main-job-sample.sh" "$build" "$out/sample" >/dev/null
windows_path() { local p="${1//\//\\}"; echo "Z:$p"; }
drive() {
  timeout 300 "$wine" "$build/tests/gui_driver.exe" "$(windows_path "$1/setup.exe")" "$(windows_path "$out")" "$2"
}
drive "$out/sample/set" walk
cp -r "$out/sample/set" "$out/missing-disk"
rm "$out/missing-disk/disk.002"
drive "$out/missing-disk" missing-disk
cp -r "$out/sample/set" "$out/restart"
sed -i -e 's/^ReStart Option=0/ReStart Option=1/' -e 's/^Display Style=.*/Display Style=Vertical Out/' \
  -e 's/^Logo Pos=.*/Logo Pos=Bottom Left/' "$out/restart/install.cfg"
drive "$out/restart" welcome-to-finished
mkdir "$out/uninstall"
cp "$out/sample/set/setup.exe" "$out/sample/set/install.cfg" "$out/sample/set/finstall.cfg" "$out/uninstall/"
: >"$out/uninstall/uninstaller.cfg"
drive "$out/uninstall" uninstall
echo "Wizard walk passed; screenshots in $out"
