#!/usr/bin/env bash
# What an installation owns, with the real setup.exe under wine, run as an
# administrator's script runs it (/VERYSILENT, then the command of the
# Uninstall entry's "QuietUninstallString"):
# - beside other programs' INI sections and registry values, version 1 and
#   then version 2 (without some of 1's files and values) are installed, and
#   the uninstall leaves the prefix exactly as it was before version 1;
# - a setup of many files goes into a folder that holds a user's file, and
#   its uninstall (of a log several times larger than one profile buffer)
#   leaves only that file;
# - on a drive that is a small tmpfs, version 1 fits and version 2 does
#   not: its run fails with exit code 3 and the reason in its log, and
#   version 1 stays as it was and uninstalls; the wizard shows the failure
#   page, pictured in BUILD_DIR/ownership-setup/;
# - installed below C:\, where users may write, the Uninstall entry starts
#   the protected copy of setup.exe, and a log edited in the folder to name
#   a user's file outside it (and a setup.exe replaced there) reaches nothing.
# Usage: tests/wine/ownership_setup.sh BUILD_DIR [NATIVE_BUILD_DIR]
# BUILD_DIR is the windows-x64 build (its setup.exe and gui_driver.exe run);
# the native build (default build/native) gives tolvane-pack. Must run as
# root for the tmpfs. Every wait is bounded; the tmpfs is unmounted and the
# wineserver and Xvfb are ended on every path.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"
source "$(dirname "$0")/prefix_checks.sh"
check_name="ownership setup"
build="$(cd "$1" && pwd)"
native="$(cd "${2:-$root/build/native}" && pwd)"
out="$build/ownership-setup"
pack="$native/tools/pack/tolvane-pack"

rm -rf "$out"
mkdir -p "$out"
full_disk="$(mktemp -d /tmp/tolvane-full-disk.XXXXXX)"
finish() {
  mountpoint -q "$full_disk" && umount "$full_disk"
  rmdir "$full_disk" 2>/dev/null || true
  discard_wine_prefix
  stop_xvfb
}
begin_wine_run
trap finish EXIT
c="$(drive_c)"

# write_setup FOLDER TITLE VERSION FINSTALL INIREG...: a setup folder whose
# install.cfg has the title, the version and the INI and registry entries;
# the payload files are made by the caller in FOLDER/files.
write_setup() {
  local folder="$1" title="$2" version="$3" list="$4"
  shift 4
  mkdir -p "$folder/files"
  {
    printf '[Setup Screen]\r\nText Line 1=%s\r\nMain Directory=%s\r\nUnder Program Files=1\r\n' "$title" "$title"
    printf '[Uninstall Entry]\r\nDisplay Version=%s\r\n[INI\\Registry]\r\nCount=%d\r\n' "$version" $#
    local i=0 entry
    for entry in "$@"; do printf 'INIREG %d=%s\r\n' $((i++)) "$entry"; done
  } >"$folder/install.cfg"
  printf '%s' "$list" >"$folder/finstall.cfg"
}
pack_setup() {
  "$pack" build --segment-size 1440000 --setup-exe "$build/setup/setup.exe" "$1" "$1/set" >/dev/null
}
install_silently() {  # SET_FOLDER DIR LOG [EXPECTED_EXIT]
  run_setup "${4:-0}" "$1" "$(windows_path "$1/setup.exe")" /VERYSILENT "/DIR=$2" "/LOG=$(windows_path "$3")"
}
machine_state() {
  snapshot
  registry_snapshot
}

# --- Foreign values, version 1, version 2, uninstall ------------------------
title="Owned Test"
app="$c/Program Files/Owned Test"
app_windows='C:\Program Files\Owned Test'
mkdir -p "$c/Program Files/Other Program"
echo "not the setup's" >"$c/Program Files/Other Program/other.txt"
printf '[Other]\r\nKeep=1\r\n[Shared]\r\nTheirs=1\r\nMine=theirs first\r\n' >"$c/windows/owned.ini"
timeout 60 "$wine" reg add 'HKCU\Software\Shared Owned\App' /v Theirs /d 1 /f >/dev/null 2>&1
timeout 60 "$wine" reg add 'HKLM\Software\Shared Owned' /v Theirs /d 1 /f >/dev/null 2>&1
before="$(machine_state)"

write_setup "$out/v1" "$title" 1.0 $'Installation Directory,files\\app.exe\r\nInstallation Directory,Old,files\\old.txt\r\nInstallation Directory,Data,files\\data.txt\r\n' \
  'owned.ini,Shared,Mine,ours 1' 'owned.ini,Owned,Path,C:\Owned' \
  'HKEY_CURRENT_USER\Software\Shared Owned,App,Mine,1' 'HKEY_CURRENT_USER\Software\Owned Test,App,Old,1' \
  'HKEY_LOCAL_MACHINE\Software,Shared Owned,Mine,1'
echo "MZ app 1.0" >"$out/v1/files/app.exe"
echo "only in 1.0" >"$out/v1/files/old.txt"
echo "data 1.0" >"$out/v1/files/data.txt"
write_setup "$out/v2" "$title" 2.0 $'Installation Directory,files\\app.exe\r\nInstallation Directory,Data,files\\data.txt\r\nInstallation Directory,New,files\\new.txt\r\n' \
  'owned.ini,Shared,Mine,ours 2' 'owned.ini,New,X,1' \
  'HKEY_CURRENT_USER\Software\Shared Owned,App,Mine,2' 'HKEY_CURRENT_USER\Software\Owned Test,App,New,2' \
  'HKEY_LOCAL_MACHINE\Software,Shared Owned,Mine,2'
echo "MZ app 2.0" >"$out/v2/files/app.exe"
echo "data 2.0" >"$out/v2/files/data.txt"
echo "new in 2.0" >"$out/v2/files/new.txt"
pack_setup "$out/v1"
pack_setup "$out/v2"

install_silently "$out/v1/set" "$app_windows" "$out/v1-install.log"
install_silently "$out/v2/set" "$app_windows" "$out/v2-install.log"
cmp "$app/app.exe" "$out/v2/files/app.exe" || fail "version 2's app.exe is not in place"
[[ -f "$app/Old/old.txt" ]] || fail "version 1's old.txt went with the upgrade; it stays owned until the uninstall"
grep -qxF 'Mine=ours 2' <(tr -d '\r' <"$c/windows/owned.ini") || fail "owned.ini: $(cat "$c/windows/owned.ini")"
grep -qxF 'Keep=1' <(tr -d '\r' <"$c/windows/owned.ini") || fail "the upgrade lost another program's INI value"
expect_value 'HKCU\Software\Shared Owned\App' Theirs 1
expect_value 'HKCU\Software\Owned Test\App' New 2
expect_value "$uninstall_keys\\$title" QuietUninstallString "\"$app_windows\\setup.exe\" /VERYSILENT \"$title\""
uninstall_quietly "$title" "$out" "/LOG=$(windows_path "$out/uninstall.log")"
after="$(machine_state)"
[[ "$after" == "$before" ]] || fail "the uninstall after the upgrade left the machine otherwise:"$'\n'"$(diff <(echo "$before") <(echo "$after"))"
echo "Version 1, version 2 and the uninstall: the prefix is as before, other programs' INI and registry values kept"

# --- A folder users may write, its log edited and its setup.exe replaced -----
# Installed below C:\ (as "Under Program Files=0" proposes), the entry starts
# the protected copy in the machine's data folder; the folder's log, edited
# to name a user's letter (once spelt with ".."), reaches nothing outside.
open_app="$c/Open Owned"
letter="$c/Letters/letter.txt"
mkdir -p "$(dirname "$letter")"
echo "a user's letter" >"$letter"
write_setup "$out/open" "Open Owned" 1.0 $'Installation Directory,files\\app.exe\r\n'
echo "MZ open app" >"$out/open/files/app.exe"
pack_setup "$out/open"
before="$(machine_state)"
install_silently "$out/open/set" 'C:\Open Owned' "$out/open-install.log"
command="$(reg_value "$uninstall_keys\\Open Owned" QuietUninstallString)"
[[ "$command" == '"C:\ProgramData\Tolvane Setup\'*'\setup.exe" /VERYSILENT "Open Owned"' ]] ||
  fail "QuietUninstallString does not start the protected copy: $command"
expect_value "$uninstall_keys\\Open Owned" InstallLocation 'C:\Open Owned\'
# The log is UTF-16 with its byte-order mark, as the setup writes it.
iconv -f UTF-16 -t UTF-8 "$open_app/uninstaller.cfg" |
  sed 's/^\[Files\]\r$/[Files]\r\nC:\\Letters\\letter.txt=\r\nC:\\Open Owned\\..\\Letters\\letter.txt=\r/' |
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$out/edited.cfg"
mv "$out/edited.cfg" "$open_app/uninstaller.cfg"
iconv -f UTF-16 -t UTF-8 "$open_app/uninstaller.cfg" | grep -qF 'Owned\..\Letters' || fail "the log was not edited"
echo "not a program" >"$open_app/setup.exe"
uninstall_quietly "Open Owned" "$out" "/LOG=$(windows_path "$out/open-uninstall.log")"
[[ "$(cat "$letter")" == "a user's letter" ]] || fail "the edited log reached the user's letter"
grep -qF 'its protected copy is used' "$out/open-uninstall.log" || fail "the log does not say the protected copy was used"
[[ "$(machine_state)" == "$before" ]] || fail "the uninstall of C:\\Open Owned left:"$'\n'"$(diff <(echo "$before") <(machine_state))"
rm -rf "$(dirname "$letter")"
echo "C:\\Open Owned: the entry starts the protected copy; an edited log and a replaced setup.exe reach nothing outside"

# --- Many files into a folder that holds a user's file -----------------------
many="$c/Program Files/Many Owned"
mkdir -p "$many" "$out/many/files"
echo "the user's" >"$many/mine.txt"
before="$(machine_state)"
list=""
for i in $(seq 1 1500); do
  echo "$i" >"$out/many/files/file$i.dat"
  list+="Installation Directory,Part$((i % 10)),files\\file$i.dat"$'\r\n'
done
write_setup "$out/many" "Many Owned" 1.0 "$list"
pack_setup "$out/many"
install_silently "$out/many/set" 'C:\Program Files\Many Owned' "$out/many-install.log"
log_size="$(stat -c %s "$many/uninstaller.cfg")"
(( log_size > 3 * 16384 )) || fail "the log has $log_size bytes, fewer than meant"
uninstall_quietly "Many Owned" "$out" "/LOG=$(windows_path "$out/many-uninstall.log")"
[[ "$(machine_state)" == "$before" ]] || fail "the uninstall of many files left:"$'\n'"$(diff <(echo "$before") <(machine_state))"
echo "1,500 files into a folder with a user's file (a log of $log_size bytes): the uninstall left only that file"
rm -rf "$many"

# --- A drive too small for version 2 ------------------------------------------
mount -t tmpfs -o size=3m tmpfs "$full_disk"
ln -sfn "$full_disk" "$WINEPREFIX/dosdevices/d:"
head -c 200000 /dev/urandom >"$out/v1/files/data.txt"
head -c 4000000 /dev/urandom >"$out/v2/files/new.txt"
pack_setup "$out/v1"
pack_setup "$out/v2"
install_silently "$out/v1/set" 'D:\Owned Test' "$out/full-v1.log"
before="$(machine_state; cd "$full_disk" && find . -type f -exec sha256sum {} + | sort)"
install_silently "$out/v2/set" 'D:\Owned Test' "$out/full-v2.log" 3
grep -qF 'Failed: Not enough free space on D:\' "$out/full-v2.log" || fail "the log names no lack of room: $(cat "$out/full-v2.log")"
after="$(machine_state; cd "$full_disk" && find . -type f -exec sha256sum {} + | sort)"
[[ "$after" == "$before" ]] || fail "the failed version 2 changed the machine:"$'\n'"$(diff <(echo "$before") <(echo "$after"))"
echo "Version 2 does not fit on D: (a 3 MB tmpfs): exit code 3, the reason in its log, version 1 as it was"

# The wizard says so on its failure page.
timeout 60 "$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
timeout 60 "$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
timeout 60 "$wineserver" -w
(cd "$out/v2/set" && timeout 300 "$wine" "$build/tests/gui_driver.exe" "$(windows_path "$out/v2/set/setup.exe")" \
  "$(windows_path "$out")" install-fails '/DIR="D:\Owned Test"')
timeout 120 "$wineserver" -w
[[ "$(machine_state; cd "$full_disk" && find . -type f -exec sha256sum {} + | sort)" == "$before" ]] ||
  fail "the failed run through the wizard changed the machine"

uninstall_quietly "$title" "$out" "/LOG=$(windows_path "$out/full-uninstall.log")"
# D: lies where users may write, so the entry starts the protected copy on
# C:: the folder on D: goes whole, and the protected setup program, parked
# in the private copy's folder, at the restart, as the log says.
uninstall_lines="$(tr -d '\r' <"$out/full-uninstall.log" | cut -d' ' -f2-)"
grep -qxF 'Removed folder D:\Owned Test\' <<<"$uninstall_lines" ||
  fail "the uninstall log does not say that D:\\Owned Test\\ was removed"
grep -qE '^Deleted at restart: C:\\.*\\installed-setup\.exe$' <<<"$uninstall_lines" ||
  fail "the uninstall log does not say that the protected setup program goes at the restart"
[[ -z "$(cd "$full_disk" && find . -mindepth 1)" ]] || fail "version 1's uninstall left on D: $(ls -AR "$full_disk")"
echo "The failure page pictured; version 1 uninstalled from D: to nothing"
echo "Ownership setup passed; logs and the picture in $out"
