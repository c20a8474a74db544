#!/usr/bin/env bash
# Writes a setup folder of FILES generated files (default 400) into OUTDIR:
# text that compresses well and random bytes that do not, from empty files
# to half a megabyte, in folders up to five levels below the installation
# folder, in a shared folder under Program Files, in the Windows, System32
# and Fonts folders, and a folder of its own with nothing in it; with links,
# INI values and registry values. Beside install.cfg and finstall.cfg it
# writes expected.sha256: the checksum of every file at its destination, the
# destination written as APP/..., PROGRAM_FILES/..., WINDOWS/...,
# SYSTEM32/... or FONTS/..., for the caller to place.
# Usage: tests/wine/generate_setup.sh OUTDIR [FILES]
set -euo pipefail
out="$1"
count="${2:-400}"
title="Gen Test"

rm -rf "$out"
mkdir -p "$out/src"

# Destination fields of finstall.cfg and where they land, by list position.
# Some lines separate their fields by TAB, as the builder may write them.
app_folders=(
  "Installation Directory|APP"
  "Installation Directory,Data|APP/Data"
  "Installation Directory,Data,Level 1|APP/Data/Level 1"
  "Installation Directory,Data,Level 1,Level 2|APP/Data/Level 1/Level 2"
  "Installation Directory,Data,Level 1,Level 2,Level 3,Level 4|APP/Data/Level 1/Level 2/Level 3/Level 4"
  "Installation Directory	Docs|APP/Docs"
  "Installation Directory	Docs	Pictures|APP/Docs/Pictures"
  "Installation Directory,Program|APP/Program"
)
other_folders=(
  "Program Files,Gen Test Common|PROGRAM_FILES/Gen Test Common"
  "Windows|WINDOWS"
  "System32|SYSTEM32"
  "Fonts|FONTS"
)

# Text of numbered lines: compresses well, yet no two files are alike.
text_of_size() {
  local size="$1" seed="$2"
  yes "line of file $seed: the quick brown fox jumps over the lazy dog" | head -c "$size" || true
}

# file_content INDEX: the content of file INDEX; its size varies with INDEX.
file_content() {
  local i="$1"
  case $((i % 6)) in
    0) head -c $((i % 5)) /dev/zero ;;                  # empty or a few bytes
    1 | 2) text_of_size $((i * 997 % 40000)) "$i" ;;     # text up to 40 KB
    3) head -c $((i * 613 % 20000)) /dev/urandom ;;    # random bytes up to 20 KB
    4) text_of_size $((i * 37 % 2000 + 1)) "$i" ;;     # a short text
    5) head -c $((i * 71 % 3000 + 1)) /dev/urandom ;;  # a short random file
  esac
}

: >"$out/finstall.cfg"
: >"$out/expected.sha256"
# place FIELDS|DESTINATION NAME CONTENT_COMMAND...: writes a source file,
# its finstall.cfg line and its checksum at the destination.
place() {
  local fields="${1%%|*}" destination="${1#*|}" name="$2"
  shift 2
  local folder="src/part $(( ${#name} % 3 ))/$(( $(wc -l <"$out/finstall.cfg") % 4 ))"
  mkdir -p "$out/$folder"
  "$@" >"$out/$folder/$name"
  local separator=","
  [[ "$fields" == *$'\t'* ]] && separator=$'\t'
  printf '%s%s%s\r\n' "$fields" "$separator" "${folder//\//\\}\\$name" >>"$out/finstall.cfg"
  echo "$(sha256sum <"$out/$folder/$name" | cut -d' ' -f1)  $destination/$name" >>"$out/expected.sha256"
}

big_text() { text_of_size 500000 big; }
big_random() { head -c 300000 /dev/urandom; }
place "${app_folders[0]}" readme.txt text_of_size 3000 readme
place "${app_folders[7]}" viewer.dat big_random
place "${app_folders[4]}" deep.txt big_text
for i in $(seq 4 "$count"); do
  if (( i % 25 == 0 )); then
    place "${other_folders[$(( i / 25 % ${#other_folders[@]} ))]}" "gen$(printf %04d "$i").dat" file_content "$i"
  else
    place "${app_folders[$(( i % ${#app_folders[@]} ))]}" "file$(printf %04d "$i").txt" file_content "$i"
  fi
done
printf 'Installation Directory,Empty Folder,\r\n' >>"$out/finstall.cfg"

cat >"$out/install.cfg" <<EOF
[Setup Screen]
Text Line 1=$title
Text Line 2=Tolvane generated setup
Main Directory=Gen Test Default
Under Program Files=1
Desktop Folder=Gen Test

[Desktop]
Gen Viewer,<InstallDir>\\Program\\viewer.dat,X,X,X,,Gen Test,=
Gen Notes,<InstallDir>\\Data\\Level 1\\Level 2\\Level 3\\Level 4\\deep.txt,,X,,,Gen Test\\Notes,=
Gen Read Me,<InstallDir>\\readme.txt,X,,,,Gen Test,=

[INI\\Registry]
Count=5
INIREG 0=gentest.ini,Paths,Data,C:\\Program Files\\Gen Test\\Data
INIREG 1=gentest.ini,Paths,Docs,C:\\Program Files\\Gen Test\\Docs
INIREG 2=HKEY_LOCAL_MACHINE\\Software\\Tolvane Gen,Gen Test,InstallPath,C:\\Program Files\\Gen Test
INIREG 3=HKEY_CURRENT_USER\\Software\\Tolvane Gen,Gen Test,Version,2.5
INIREG 4=HKEY_CURRENT_USER\\Software\\Tolvane Gen,Gen Test\\Options,Mode,full
EOF
