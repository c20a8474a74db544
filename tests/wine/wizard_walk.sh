#!/usr/bin/env bash
# Runs the real setup.exe of the sample setup under wine on a virtual X
# display and lets tests/wine/gui_driver walk its wizard, taking a screenshot
# of the extraction dialog and every page into BUILD_DIR/wizard-walk/; then
# runs it from a copy of the set without its second segment and lets the
# driver answer the message boxes that follow, and a one-file setup of the
# sample with one payload byte flipped, whose one box names the segment; installs the sample set
# through the wizard into a folder of its own, named in more scripts than one
# code page holds and partly typed key by key, checks the files, links,
# registry and INI entries and the Uninstall entry in the wine prefix, starts
# the Uninstall entry's command line, lets the driver uninstall, and checks
# that all of it went while other programs' files and values beside it
# stayed; then runs it from a copy whose install.cfg asks for the welcome
# page (and another background and logo place) through to the Finished
# page, and from a folder with an empty uninstall log (the uninstall page);
# finally installs it with /SILENT and uninstalls it with /SILENT, taking
# pictures of the progress they show.
# Usage: tests/wine/wizard_walk.sh BUILD_DIR (the windows-x64 build)
# Every wait is bounded; setup.exe, the driver, the wineserver and Xvfb are
# ended on every path.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"
source "$(dirname "$0")/prefix_checks.sh"
check_name="wizard walk"
# Wine reads the arguments of the programs it starts (paths in any script) as UTF-8.
export LC_ALL=C.UTF-8
build="$(cd "$1" && pwd)"
out="$build/wizard-walk"

# A fresh prefix whose programs all show in one 1024 x 768 virtual desktop.
begin_wine_run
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
SETUP_EXE="$build/setup/setup.exe" bash "$root/scripts/main-job-sample.sh" "$build" "$out/sample" >/dev/null
# Windows links its dialog fonts to fonts of other scripts (FontLink\SystemLink).
# While the setup shows the folder typed in Chinese characters, the prefix
# links "MS Sans Serif" to Debian's CJK font (fonts-wqy-microhei), so that
# they show; wine then draws all of that font's text with the CJK font, so
# the link goes again for the other screens.
font_links='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
link_cjk_font() {
  timeout 60 "$wine" reg add "$font_links" /v "MS Sans Serif" /t REG_MULTI_SZ \
    /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
}
unlink_cjk_font() { timeout 60 "$wine" reg delete "$font_links" /v "MS Sans Serif" /f >/dev/null 2>&1; }
# drive SET_FOLDER SCENARIO [SCREENSHOT_FOLDER]
drive() {
  timeout 300 "$wine" "$build/tests/gui_driver.exe" "$(windows_path "$1/setup.exe")" "$(windows_path "${3:-$out}")" "$2"
}
# uninstall_through_entry SCENARIO SCREENSHOT_FOLDER [SWITCHES]: the driver
# runs the Uninstall entry's command line, SWITCHES before the title, from $out.
uninstall_through_entry() {
  local command
  command="$(reg_text "$uninstall_key" UninstallString)"
  [[ "$command" =~ ^\"([^\"]+)\"\ (.+)$ ]] || fail "UninstallString $command"
  (cd "$out" && timeout 300 "$wine" "$build/tests/gui_driver.exe" "${BASH_REMATCH[1]}" "$(windows_path "$2")" "$1" \
    "${3:+$3 }${BASH_REMATCH[2]}")
}
drive "$out/sample/set" walk
cp -r "$out/sample/set" "$out/missing-disk"
rm "$out/missing-disk/disk.002"
drive "$out/missing-disk" missing-disk
# A one-file setup with one payload byte flipped.
mkdir -p "$out/damaged"
timeout 300 "$wine" "$build/tools/pack/tolvane-pack.exe" build --one-file --setup-exe "$(windows_path "$build/setup/setup.exe")" \
  "$(windows_path "$root/examples/sample")" "$(windows_path "$out/damaged/sample-setup.exe")" >/dev/null
flip_payload_byte "$out/damaged/sample-setup.exe"
timeout 300 "$wine" "$build/tests/gui_driver.exe" "$(windows_path "$out/damaged/sample-setup.exe")" "$(windows_path "$out")" damaged

# --- Install and uninstall through the wizard -------------------------------
title="Tolvane Sample Notes 1.0"
c="$WINEPREFIX/drive_c"
start_menu="$(start_menu_folder)"
quick_launch="$(quick_launch_folder)"
desktop="$(desktop_folder)"
folder="$c/Program Files/Zoë Café 東京"  # the driver's choice
folder_windows='C:\Program Files\Zoë Café 東京\'
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$title"
# Other programs' files and values in the places the installation writes to
# (the Quick Launch folder, which links are only saved into, made with them).
foreign=("$c/windows/foreign walk.ini" "$c/windows/Fonts/foreign walk.fon" "$c/Program Files/foreign walk.txt"
         "$c/Program Files/Dunmoor Walk/foreign walk.txt" "$start_menu/Programs/foreign walk.txt"
         "$desktop/foreign walk.txt" "$quick_launch/foreign walk.txt")
for file in "${foreign[@]}"; do mkdir -p "$(dirname "$file")" && echo "not the sample's" >"$file"; done
timeout 60 "$wine" reg add 'HKCU\Software\Dunmoor\Other' /v Kept /d yes /f >/dev/null 2>&1
before="$(snapshot)"

date_before="$(date +%Y%m%d)"
link_cjk_font
drive "$out/sample/set" install
unlink_cjk_font
date_after="$(date +%Y%m%d)"

sample="$root/examples/sample"
for pair in readme.txt=readme.txt notes.bat=notes.bat notes.ico=notes.ico Data/notes.txt=data/notes.txt \
    Data/wordlist.txt=data/wordlist.txt Docs/history.txt=docs/history.txt install.cfg=install.cfg \
    finstall.cfg=finstall.cfg logo.bmp=art/logo.bmp; do
  cmp "$folder/${pair%%=*}" "$sample/${pair#*=}" || fail "installed ${pair%%=*} differs from the sample's"
done
cmp "$folder/setup.exe" "$out/sample/set/setup.exe" || fail "installed setup.exe differs"
[[ -s "$folder/uninstaller.cfg" ]] || fail "no uninstall log in $folder"
cmp "$c/windows/Fonts/readme-fonts.txt" "$sample/fonts/readme-fonts.txt" || fail "Fonts/readme-fonts.txt differs"
grep -qxF 'DataFolder=C:\Program Files\Tolvane Sample Notes\Data' <(tr -d '\r' <"$c/windows/tolvsamp.ini") ||
  fail "tolvsamp.ini lacks its DataFolder: $(cat "$c/windows/tolvsamp.ini")"

# Wine keeps a link's target in the ANSI code page only (1252 here): its
# item list and LinkInfo lack the Unicode forms Windows writes, so the
# characters outside it read as "?". The link's working folder, a Unicode
# string, names the folder whole.
ansi_folder="$(iconv -f UTF-8 -t CP1252//TRANSLIT <<<"$folder_windows" | iconv -f CP1252 -t UTF-8)"
expect_link_into_folder() {  # LINK FILE
  local working
  expect_link "$1" "$ansi_folder$2"
  working="$(lnkinfo "$1" | sed -n 's/^[[:space:]]*Working directory[[:space:]]*: //p')"
  [[ "$working" == "$folder_windows" ]] || fail "link $1 works in \"$working\", expected \"$folder_windows\""
}
expect_link_into_folder "$start_menu/Programs/Tolvane Sample/Sample Notes.lnk" notes.bat
expect_link_into_folder "$start_menu/Programs/Tolvane Sample/Read Me.lnk" readme.txt
expect_link_into_folder "$start_menu/Sample Notes.lnk" notes.bat
expect_link_into_folder "$start_menu/Read Me.lnk" readme.txt
expect_link_into_folder "$quick_launch/Read Me.lnk" readme.txt
expect_link_into_folder "$desktop/Tolvane Sample/Read Me.lnk" readme.txt
[[ ! -e "$desktop/Sample Notes.lnk" ]] || fail "a link for a cleared row: $desktop/Sample Notes.lnk"

expect_value 'HKCU\Software\Dunmoor\Sample Notes' Version 1.0
expect_value 'HKLM\Software\Dunmoor\Sample Notes' InstallPath 'C:\Program Files\Tolvane Sample Notes'
expect_value "$uninstall_key" DisplayName "$title"
expect_text "$uninstall_key" UninstallString "\"${folder_windows}setup.exe\" \"$title\""
expect_text "$uninstall_key" InstallLocation "$folder_windows"
expect_text "$uninstall_key" DisplayIcon "${folder_windows}setup.exe"
expect_value "$uninstall_key" NoModify 0x1
expect_value "$uninstall_key" NoRepair 0x1
size="$(reg_value "$uninstall_key" EstimatedSize)" && (( size > 0 )) || fail "EstimatedSize \"$size\""
installed_on="$(reg_value "$uninstall_key" InstallDate)" || fail "no InstallDate"
[[ "$installed_on" == "$date_before" || "$installed_on" == "$date_after" ]] || fail "InstallDate $installed_on"
echo "Installed: files, links, registry, INI and Uninstall entry checked"

# The Uninstall entry's command line: "program" title. Other installers
# write it as REG_EXPAND_SZ with variables in it; the uninstaller follows
# such a value too.
command="$(reg_text "$uninstall_key" UninstallString)"
[[ "$command" =~ ^\"([^\"]+)\"\ (.+)$ ]] || fail "UninstallString $command"
expandable="\"%ProgramFiles%\\Zoë Café 東京\\setup.exe\" $title"
timeout 60 "$wine" reg add "$uninstall_key" /v UninstallString /t REG_EXPAND_SZ /d "$expandable" /f >/dev/null 2>&1
timeout 60 "$wine" reg query "$uninstall_key" /v UninstallString | grep -q REG_EXPAND_SZ || fail "no REG_EXPAND_SZ UninstallString"
(cd "$out" && timeout 300 "$wine" "$build/tests/gui_driver.exe" "${BASH_REMATCH[1]}" "$(windows_path "$out")" \
  uninstall "${BASH_REMATCH[2]}")

# A private copy of setup.exe uninstalled, so setup.exe and its folder went too.
left="$(comm -13 <(echo "$before") <(snapshot))"
gone="$(comm -23 <(echo "$before") <(snapshot))"
[[ -z "$left" ]] || fail "left after the uninstall run:"$'\n'"$left"
[[ -z "$gone" ]] || fail "gone with the uninstall run, though not the sample's:"$'\n'"$gone"
for key in 'HKCU\Software\Dunmoor\Sample Notes' 'HKLM\Software\Dunmoor\Sample Notes' "$uninstall_key"; do
  expect_no_key "$key"
done
expect_value 'HKCU\Software\Dunmoor\Other' Kept yes
echo "Uninstalled: everything the installation placed went, other programs' files and values stayed"

# The welcome page through to Finished, from a sample that asks for the
# welcome page, another background and logo place, and also launches
# tests/wine/message_sender, which sends the waiting setup messages.
cp -r "$root/examples/sample" "$out/restart-source"
cp "$build/tests/message_sender.exe" "$out/restart-source/"
sed -i -e 's/^ReStart Option=0/ReStart Option=1/' -e 's/^Display Style=.*/Display Style=Vertical Out/' \
  -e 's/^Logo Pos=.*/Logo Pos=Bottom Left/' -e 's/^\[Launch Applications\]$/&\nmessage_sender.exe=/' \
  "$out/restart-source/install.cfg"
grep -qx 'message_sender.exe=' "$out/restart-source/install.cfg" || fail "message_sender.exe not launched"
timeout 120 "$wine" "$build/tools/pack/tolvane-pack.exe" build --segment-size 1024 --setup-exe "$build/setup/setup.exe" \
  "$out/restart-source" "$out/restart" >/dev/null
drive "$out/restart" welcome-to-finished
mkdir "$out/uninstall"
cp "$out/sample/set/setup.exe" "$out/sample/set/install.cfg" "$out/sample/set/finstall.cfg" "$out/uninstall/"
: >"$out/uninstall/uninstaller.cfg"
drive "$out/uninstall" uninstall-without-log

# --- Unattended with a window: /SILENT ---------------------------------------
# Into a folder of its own (the default one holds the welcome run's
# installation); the Uninstall entry's command line with /SILENT then
# removes it, keeping the files in the Windows folders unasked.
silent_folder="$c/Program Files/Silent Notes"
rm -f "$c/windows/tolvsamp.ini" "$c/windows/Fonts/readme-fonts.txt"
(cd "$out/sample/set" && timeout 300 "$wine" "$build/tests/gui_driver.exe" "$(windows_path "$out/sample/set/setup.exe")" \
  "$(windows_path "$out")" silent-install "/SILENT /DIR=\"C:\\Program Files\\Silent Notes\" /LOG=$(windows_path "$out")\\silent-install.log")
[[ -f "$silent_folder/setup.exe" ]] || fail "the silent install placed no setup.exe in $silent_folder"
# The program the setup preselects is opened by the desktop's shell, as the
# signed-in user, not with the setup's administrator token.
opened='Opened C:\Program Files\Silent Notes\readme.txt as the signed-in user'
grep -qF "$opened" <(tr -d '\r' <"$out/silent-install.log") || fail "the silent install's log lacks: $opened"
uninstall_through_entry silent-uninstall "$out" "/SILENT /LOG=$(windows_path "$out")\\silent-uninstall.log"
[[ ! -e "$silent_folder" ]] || fail "the silent uninstall left $silent_folder: $(ls -AR "$silent_folder")"
[[ -f "$c/windows/tolvsamp.ini" ]] || fail "the silent uninstall deleted a file of the Windows folder unasked"
expect_no_key "$uninstall_key"
echo "Silent install and uninstall passed"

# --- Other DPIs ----------------------------------------------------------------
# The same prefix at 144 DPI on the 1024 x 768 desktop, then at 192 DPI on a
# desktop (and X screen) of 2048 x 1536, which holds as many units as 1024 x
# 768 at 96 DPI. Wine reads LogPixels as its programs start. The walk, an
# install and its uninstall take their pictures into dpi-144/ and dpi-192/.
walk_at_dpi() {
  local dpi="$1" desktop="$2" shots="$out/dpi-$1"
  timeout 60 "$wineserver" -k || true
  timeout 60 "$wineserver" -w || true
  if [[ "$desktop" != 1024x768 ]]; then stop_xvfb && start_xvfb "$desktop"; fi
  timeout 60 "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  timeout 60 "$wine" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
    /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  timeout 60 "$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$desktop" /f >/dev/null 2>&1
  timeout 60 "$wineserver" -k || true
  timeout 60 "$wineserver" -w || true
  mkdir -p "$shots"
  rm -rf "$c/Tolvane Walk"  # the walk names this folder anew in the folder browser
  drive "$out/sample/set" walk "$shots"
  link_cjk_font
  drive "$out/sample/set" install "$shots"
  unlink_cjk_font
  uninstall_through_entry uninstall "$shots"
  expect_no_key "$uninstall_key"
  echo "Walked, installed and uninstalled at $dpi DPI; screenshots in $shots"
}
walk_at_dpi 144 1024x768
walk_at_dpi 192 2048x1536
echo "Wizard walk passed; screenshots in $out"
