#!/usr/bin/env bash
# Installs a generated setup of several hundred files, carried in a set of
# many segments, with setup.exe /VERYSILENT under wine, and checks every file
# by its checksum, the links, INI and registry values and the Uninstall
# entry; uninstalls it with the command of its "QuietUninstallString" and
# checks that nothing of it is left while other programs' files and values
# in the same places stay (and, as nobody is asked, the files it put into
# system folders); installs and uninstalls it once more where a user's file
# lies in a folder of the installation. Then checks the exit codes of runs
# that cannot start, cannot unpack, find no uninstall information or fail
# during the run.
# Usage: tests/wine/silent_setup.sh BUILD_DIR [NATIVE_BUILD_DIR]
# BUILD_DIR is the windows-x64 build (its setup.exe runs); the native build
# (default build/native) gives tolvane-pack. Every wait is bounded; the
# wineserver and Xvfb are ended on every path.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"
source "$(dirname "$0")/prefix_checks.sh"
check_name="silent setup"
build="$(cd "$1" && pwd)"
native="$(cd "${2:-$root/build/native}" && pwd)"
out="$build/silent-setup"

rm -rf "$out"
mkdir -p "$out"
bash "$root/tests/wine/generate_setup.sh" "$out/source" 400
"$native/tools/pack/tolvane-pack" build --segment-size 65536 --setup-exe "$build/setup/setup.exe" \
  "$out/source" "$out/set" >/dev/null
segments=$(find "$out/set" -name 'disk.[0-9][0-9][0-9]' | wc -l)
(( segments >= 10 )) || fail "expected a set of ten or more segments, found $segments"

# /VERYSILENT shows no window; a display is there in case one is made anyway.
begin_wine_run
c="$(drive_c)"
app="$c/Program Files/Gen Test"
app_windows='C:\Program Files\Gen Test\'
uninstall_key="$uninstall_keys\\Gen Test"

install_silently() {
  run_setup 0 "$out/set" "$(windows_path "$out/set/setup.exe")" /VERYSILENT "/DIR=${app_windows%\\}" "/LOG=$(windows_path "$1")"
  [[ -s "$1" ]] || fail "no log $1"
}
# Files and registry values, wine's own keys aside.
machine_state() {
  snapshot
  registry_snapshot
}

# --- Install and uninstall beside other programs' files and values ----------
start_menu="$(start_menu_folder)" desktop="$(desktop_folder)" quick_launch="$(quick_launch_folder)"
foreign=("$c/Program Files/foreign gen.txt" "$c/windows/foreign gen.ini" "$c/windows/system32/foreign gen.dll"
         "$start_menu/Programs/foreign gen.txt" "$start_menu/foreign gen.txt" "$desktop/foreign gen.txt"
         "$quick_launch/foreign gen.txt")
for file in "${foreign[@]}"; do mkdir -p "$(dirname "$file")" && echo "not the setup's" >"$file"; done
for root_key in HKLM HKCU; do
  timeout 60 "$wine" reg add "$root_key\\Software\\Tolvane Gen\\Other" /v Kept /d yes /f >/dev/null 2>&1
done

# Where the payload was once unpacked, C:\windows\Temp\tolvane_hhnnss, and
# its scratch files disk.$A$ and disk.$L$ beside it, anyone may put files
# first. Such folders for every second of the next three minutes, holding
# files of the payload's names, and such scratch files, in the Windows
# folder's and the user's temporary folders: none may be used.
planted_text="planted by another user"
planted=() stamp_folders=()
now=$(date +%s)
mapfile -t payload_names < <(sed -n 's#^.*  APP/\(.*/\)\{0,1\}##p' "$out/source/expected.sha256" | head -5)
payload_names+=(setup.exe install.cfg finstall.cfg)
for temp in "$c/windows/temp" "$(user_folder)/Temp"; do
  for ((second = 0; second < 180; second++)); do
    printf -v stamp_folder '%s/tolvane_%(%H%M%S)T' "$temp" $((now + second))
    stamp_folders+=("$stamp_folder")
    for name in "${payload_names[@]}"; do planted+=("$stamp_folder/$name"); done
  done
  planted+=("$temp/disk.\$A\$" "$temp/disk.\$L\$")
done
mkdir -p "${stamp_folders[@]}"
for file in "${planted[@]}"; do printf '%s' "$planted_text" >"$file"; done
before="$(machine_state)"

install_silently "$out/install.log"
for file in "${planted[@]}"; do
  [[ "$(<"$file")" == "$planted_text" ]] || fail "the installation changed the planted $file"
done
sed -e "s#  APP/#  $app/#" -e "s#  PROGRAM_FILES/#  $c/Program Files/#" -e "s#  WINDOWS/#  $c/windows/#" \
  -e "s#  SYSTEM32/#  $c/windows/system32/#" -e "s#  FONTS/#  $c/windows/Fonts/#" "$out/source/expected.sha256" |
  sha256sum --check --quiet || fail "installed files differ from the generated ones"
for name in setup.exe install.cfg finstall.cfg; do
  cmp "$app/$name" "$out/set/$name" || fail "installed $name differs"
done
[[ -s "$app/uninstaller.cfg" ]] || fail "no uninstall log in $app"
[[ -d "$app/Empty Folder" ]] || fail "no Empty Folder in $app"

viewer="${app_windows}Program\\viewer.dat" read_me="${app_windows}readme.txt"
notes="${app_windows}Data\\Level 1\\Level 2\\Level 3\\Level 4\\deep.txt"
links=("$start_menu/Programs/Gen Test/Gen Viewer.lnk=$viewer" "$start_menu/Gen Viewer.lnk=$viewer"
       "$desktop/Gen Viewer.lnk=$viewer" "$quick_launch/Gen Viewer.lnk=$viewer"
       "$start_menu/Programs/Gen Test/Notes/Gen Notes.lnk=$notes" "$desktop/Gen Notes.lnk=$notes"
       "$start_menu/Programs/Gen Test/Gen Read Me.lnk=$read_me" "$start_menu/Gen Read Me.lnk=$read_me")
for pair in "${links[@]}"; do expect_link "${pair%%=*}" "${pair#*=}"; done
new_links="$(comm -13 <(echo "$before") <(snapshot) | grep -ci '\.lnk$')"
[[ "$new_links" == "${#links[@]}" ]] || fail "$new_links links made, expected ${#links[@]}"

grep -qxF 'Data=C:\Program Files\Gen Test\Data' <(tr -d '\r' <"$c/windows/gentest.ini") &&
  grep -qxF 'Docs=C:\Program Files\Gen Test\Docs' <(tr -d '\r' <"$c/windows/gentest.ini") ||
  fail "gentest.ini lacks its values: $(cat "$c/windows/gentest.ini")"
expect_value 'HKLM\Software\Tolvane Gen\Gen Test' InstallPath 'C:\Program Files\Gen Test'
expect_value 'HKCU\Software\Tolvane Gen\Gen Test' Version 2.5
expect_value 'HKCU\Software\Tolvane Gen\Gen Test\Options' Mode full
expect_value "$uninstall_key" DisplayName 'Gen Test'
expect_value "$uninstall_key" UninstallString "\"${app_windows}setup.exe\" \"Gen Test\""
expect_value "$uninstall_key" QuietUninstallString "\"${app_windows}setup.exe\" /VERYSILENT \"Gen Test\""
echo "Installed silently from $segments segments: $(wc -l <"$out/source/expected.sha256") files by checksum, links, INI, registry and Uninstall entry checked, beside ${#planted[@]} planted files of the old predictable names, which stayed unused"

# expect_left BEFORE LEFT: the machine is as BEFORE but for the paths LEFT.
expect_left() {
  local after left gone
  after="$(machine_state)"
  left="$(comm -13 <(echo "$1") <(echo "$after"))" gone="$(comm -23 <(echo "$1") <(echo "$after"))"
  [[ "$left" == "$(LC_ALL=C sort <<<"$2")" ]] || fail "left after the uninstall run:"$'\n'"$left"
  [[ -z "$gone" ]] || fail "gone with the uninstall run, though not the setup's:"$'\n'"$gone"
}
# Nobody is asked in a silent uninstall, so the files put into system folders
# stay; gentest.ini, which the installation made for its values alone, goes.
kept="$(sed -n -e 's#^.*  WINDOWS/#./windows/#p' -e 's#^.*  SYSTEM32/#./windows/system32/#p' \
  -e 's#^.*  FONTS/#./windows/Fonts/#p' "$out/source/expected.sha256")"
uninstall_quietly "Gen Test" "$out" "/LOG=$(windows_path "$out/uninstall.log")"
expect_left "$before" "$kept"
echo "Uninstalled through QuietUninstallString: nothing left but the files in system folders, other programs' files and values kept"
remove_kept() { while IFS= read -r file; do rm "$c/$file"; done <<<"$kept"; }
remove_kept

# --- A user's file in a folder of the installation --------------------------
users_file="$app/Data/Level 1/my notes.txt"
mkdir -p "$(dirname "$users_file")" && echo "the user's" >"$users_file"
before="$(machine_state)"
install_silently "$out/install-again.log"
uninstall_quietly "Gen Test" "$out" "/LOG=$(windows_path "$out/uninstall-again.log")"
expect_left "$before" "$kept"
echo "A user's file in a folder of the installation stays, with its folders; the rest went"
remove_kept
rm -rf "$app"
before="$(machine_state)"

# --- A folder in scripts no single-byte code page holds ----------------------
any_windows='C:\Program Files\Zoë Café 東京'
any="$c/Program Files/Zoë Café 東京"
run_setup 0 "$out/set" "$(windows_path "$out/set/setup.exe")" /VERYSILENT "/DIR=$any_windows" "/LOG=$(windows_path "$out/any-path.log")"
sed -e "s#  APP/#  $any/#" -e "s#  PROGRAM_FILES/#  $c/Program Files/#" -e "s#  WINDOWS/#  $c/windows/#" \
  -e "s#  SYSTEM32/#  $c/windows/system32/#" -e "s#  FONTS/#  $c/windows/Fonts/#" "$out/source/expected.sha256" |
  sha256sum --check --quiet || fail "files installed into $any differ from the generated ones"
[[ "$(head -c 2 "$any/uninstaller.cfg" | od -An -tx1 | tr -d ' ')" == fffe ]] || fail "the uninstall log is not UTF-16"
[[ "$(reg_text "$uninstall_key" InstallLocation)" == "$any_windows\\" ]] ||
  fail "InstallLocation is \"$(reg_text "$uninstall_key" InstallLocation)\""
quiet="$(reg_text "$uninstall_key" QuietUninstallString)"
[[ "$quiet" == "\"$any_windows\\setup.exe\" /VERYSILENT \"Gen Test\"" ]] || fail "QuietUninstallString is $quiet"
[[ "$(reg_text "$uninstall_key" UninstallString)" == "\"$any_windows\\setup.exe\" \"Gen Test\"" ]] ||
  fail "UninstallString is $(reg_text "$uninstall_key" UninstallString)"
run_setup 0 "$out" "$any_windows\setup.exe" /VERYSILENT "Gen Test" "/LOG=$(windows_path "$out/any-path-uninstall.log")"
expect_left "$before" "$kept"
echo "Installed into and uninstalled from $any_windows: files by checksum, InstallLocation and the uninstall commands checked, nothing left"
remove_kept
before="$(machine_state)"

# --- Exit codes -------------------------------------------------------------
setup_exe="$(windows_path "$out/set/setup.exe")"
run_setup 1 "$out/set" "$setup_exe" /VERYSILENT /NOSUCHSWITCH
cp -r "$out/set" "$out/missing-disk"
rm "$out/missing-disk/disk.004"
run_setup 1 "$out/missing-disk" "$(windows_path "$out/missing-disk/setup.exe")" /VERYSILENT "/LOG=$(windows_path "$out/missing-disk.log")"
grep -q 'disk\.004' "$out/missing-disk.log" || fail "the log does not name the missing segment"
mkdir "$out/no-information"
cp "$out/set/setup.exe" "$out/no-information/"
printf '[Files]\r\n' >"$out/no-information/uninstaller.cfg"
run_setup 4 "$out/no-information" "$(windows_path "$out/no-information/setup.exe")" /VERYSILENT No Such Title
# Words that name no installation, where there is no payload either.
run_setup 1 "$out" "$setup_exe" /VERYSILENT No Such Title
run_setup 3 "$out/set" "$setup_exe" /VERYSILENT '/DIR=Q:\Gen Test' "/LOG=$(windows_path "$out/missing-drive.log")"
grep -qF 'Failed: Cannot create folder Q:\Gen Test\' "$out/missing-drive.log" || fail "the log does not name the folder"
[[ "$(machine_state)" == "$before" ]] || fail "runs that failed changed the machine:"$'\n'"$(diff <(echo "$before") <(machine_state))"
echo "Exit codes: unknown switch 1, missing segment 1, no uninstall information 4, unknown title 1, missing drive 3"
echo "Silent setup passed; logs in $out"
