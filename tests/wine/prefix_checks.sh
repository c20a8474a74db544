# shellcheck shell=bash
# What the wine tests read back from a wine prefix: files, links and
# registry values, each as sorted lines that two states can be compared by.
# Sourced after scripts/lib.sh; WINEPREFIX names the prefix, check_name the
# test that fails.

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

fail() { echo "${check_name:-wine check}: $*" >&2; exit 1; }

drive_c() { echo "$WINEPREFIX/drive_c"; }

# windows_path HOST_PATH: the path as a program in the prefix sees it: C:
# below drive_c, Z: (the host's root) anywhere else.
windows_path() {
  local path="$1"
  if [[ "$path" == "$(drive_c)"* ]]; then path="C:${path#"$(drive_c)"}"; else path="Z:$path"; fi
  echo "${path//\//\\}"
}

# The user's profile folder in the prefix.
user_folder() { find "$(drive_c)/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1; }
# Where a setup puts its links, as wine names the folders: the Desktop and
# Start Menu of every user, and the user's own Quick Launch (Windows has none
# for every user). Windows makes the Quick Launch folder in every profile; a
# fresh prefix lacks it, so the tests make it.
desktop_folder() { echo "$(drive_c)/users/Public/Desktop"; }
start_menu_folder() { echo "$(drive_c)/ProgramData/Microsoft/Windows/Start Menu"; }
quick_launch_folder() { echo "$(user_folder)/AppData/Roaming/Microsoft/Internet Explorer/Quick Launch"; }

# reg_value KEY NAME: the value's data as reg shows it; fails if it is missing.
reg_value() {
  timeout 60 "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 \{1,\}REG_[A-Z_]* \{1,\}//p" | grep .
}
# reg_text KEY NAME: a string value in any script. reg query writes to a
# pipe in the OEM code page; regedit exports UTF-16 (it wants the root's
# whole name). A read that finds nothing is tried twice more, saying why on
# the error output: once, with other wine runs beside it, one read missed a
# value that the next one found.
reg_text() {
  local attempt
  for attempt in 1 2 3; do
    if export_text "$@"; then return 0; fi
    echo "${check_name:-wine check}: reg_text $1 $2: read $attempt found nothing" >&2
  done
  return 1
}
export_text() {
  local file code=0
  file="$(mktemp)"
  timeout 60 "$wine" regedit /E "$(windows_path "$file")" "${1/#HKLM/HKEY_LOCAL_MACHINE}" >/dev/null 2>&1 || code=$?
  if ((code != 0)); then
    echo "regedit ended with $code after writing $(stat -c %s "$file") bytes" >&2
    rm -f "$file"
    return 1
  fi
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' | awk -v name="\"$2\"=\"" '
    index($0, name) == 1 {
      value = substr($0, length(name) + 1, length($0) - length(name) - 1)
      gsub(/\\\\/, "\001", value); gsub(/\\"/, "\"", value); gsub(/\001/, "\\", value)
      print value; found = 1
    }
    END { exit !found }' || code=$?
  rm -f "$file"
  return $code
}
expect_text() {
  local shown
  shown="$(reg_text "$1" "$2")" || fail "no value $2 in $1"
  [[ "$shown" == "$3" ]] || fail "$1 $2 is \"$shown\", expected \"$3\""
}
expect_value() {
  local shown
  shown="$(reg_value "$1" "$2")" || fail "no value $2 in $1"
  [[ "$shown" == "$3" ]] || fail "$1 $2 is \"$shown\", expected \"$3\""
}
expect_no_key() {
  if timeout 60 "$wine" reg query "$1" >/dev/null 2>&1; then fail "$1 is still there"; fi
}

# link_target LINK: the local path the link leads to, as lnkinfo reads it.
link_target() {
  lnkinfo "$1" | sed -n 's/^[[:space:]]*Local path[[:space:]]*: //p'
}
# expect_link LINK TARGET: lnkinfo reads TARGET as the link's local path.
expect_link() {
  [[ -f "$1" ]] || fail "no link $1; the links on drive C:"$'\n'"$(cd "$(drive_c)" && find . -iname '*.lnk')"
  local target
  target="$(link_target "$1")"
  [[ "$target" == "$2" ]] || fail "link $1 leads to \"$target\", expected \"$2\""
}

# Every path below drive C: but the user's temporary folder (the setup's
# unpacked payload is in the Windows folder's).
snapshot() {
  (cd "$(drive_c)" && find . -ipath './users/*/Temp' -prune -o -print | sort)
}

# Every value below the machine's and the user's Software keys but wine's
# own, one line each: KEY\NAME = DATA (NAME "(Default)" for a key's default
# value, numbers in decimal), and every key without values or subkeys as
# KEY\.
registry_snapshot() {
  local hive
  for hive in 'HKEY_LOCAL_MACHINE\Software' 'HKEY_CURRENT_USER\Software'; do
    timeout 120 "$wine" reg query "$hive" /s 2>/dev/null | tr -d '\r' | awk '
      function decimal(hex,   i, n) {
        n = 0
        for (i = 3; i <= length(hex); i++) n = n * 16 + index("0123456789abcdef", tolower(substr(hex, i, 1))) - 1
        return n
      }
      /^HKEY_/ {
        if (empty != "" && index($0, empty "\\") != 1) print empty "\\"
        key = empty = $0
        next
      }
      /^    / && match($0, /    REG_[A-Z_]+/) {
        empty = ""
        name = substr($0, 5, RSTART - 5)
        type = substr($0, RSTART + 4, RLENGTH - 4)
        data = substr($0, RSTART + RLENGTH + 4)
        if (type == "REG_DWORD") data = decimal(data)
        print key "\\" name " = " data
      }
      END { if (empty != "") print empty "\\" }'
  done | grep -v '^HKEY_CURRENT_USER\\Software\\Wine\\' | LC_ALL=C sort
}

# flip_payload_byte ONE_FILE_SETUP: flips a byte of the first segment
# carried in a one-file setup (its ID header: "SSeg", two zero bytes,
# number 1).
flip_payload_byte() {
  local segment at byte
  segment=$(grep -obUaP 'SSeg\x00\x00\x01\x00' "$1" | tail -1 | cut -d: -f1)
  [[ -n "$segment" ]] || fail "no segment 1 in $1"
  at=$((segment + 200))
  byte=$(od -An -tu1 -j "$at" -N1 "$1" | tr -d ' ')
  printf "$(printf '\\%03o' $((byte ^ 1)))" | dd of="$1" bs=1 seek="$at" conv=notrunc status=none
}

# Gives the script a virtual display and a fresh wine prefix of its own (a
# caller's prefix is not ours to end), both ended on every way out; a
# failing command is named with its line.
begin_wine_run() {
  unset WINEPREFIX
  trap 'discard_wine_prefix; stop_xvfb' EXIT
  trap 'echo "$check_name: line $LINENO failed: $BASH_COMMAND" >&2' ERR
  start_xvfb
  use_fresh_wine_prefix
}

# run_setup EXPECTED_EXIT_CODE FOLDER PROGRAM ARGUMENTS...: runs the program
# (a Windows path) with FOLDER as its current folder and waits until every
# program in the prefix ended (an uninstaller may hand over to a copy).
run_setup() {
  local expected="$1" folder="$2" code=0
  shift 2
  (cd "$folder" && timeout 300 "$wine" "$@") || code=$?
  timeout 120 "$wineserver" -w || fail "programs still running after: $*"
  [[ "$code" == "$expected" ]] || fail "exit code $code, expected $expected: $*"
}

uninstall_keys='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# uninstall_quietly TITLE FOLDER [ARGUMENTS...]: runs the command line of the
# QuietUninstallString of TITLE's Uninstall entry, with ARGUMENTS added, in
# FOLDER; it must end with exit code 0.
uninstall_quietly() {
  local title="$1" folder="$2" command
  local -a words
  shift 2
  command="$(reg_value "$uninstall_keys\\$title" QuietUninstallString)" || fail "no QuietUninstallString for $title"
  [[ "$command" =~ ^\"([^\"]+)\"\ (.+)$ ]] || fail "QuietUninstallString $command"
  # The words after the program, as a command line splits them: blanks
  # separate, quotes group (the title is quoted).
  mapfile -t words < <(xargs -n1 printf '%s\n' <<<"${BASH_REMATCH[2]}")
  run_setup 0 "$folder" "${BASH_REMATCH[1]}" "${words[@]}" "$@"
}

# --- The prefix's account, in the form of tolvane-pack try ------------------
# The Windows path of a path below drive_c given as ./relative.
c_path() { local path="C:${1#.}"; echo "${path//\//\\}"; }
# section HEADING LINES: the heading, then the lines indented, sorted.
section() {
  echo "$1"
  if [[ -n "$2" ]]; then sed 's/^/  /' <<<"$2" | LC_ALL=C sort; fi
}
# What appeared between two states: files, folders, links, INI values,
# registry values, the Uninstall entry.
changes() {
  local new_paths="$1" new_values="$2" path files="" folders="" links="" ini="" c
  c="$(drive_c)"
  while IFS= read -r path; do
    [[ -n "$path" ]] || continue
    if [[ -d "$c/$path" ]]; then folders+="$(c_path "$path")\\"$'\n'; continue; fi
    if [[ "$path" == *.[lL][nN][kK] ]]; then links+="$(c_path "$path") -> $(link_target "$c/$path")"$'\n'; continue; fi
    files+="$(c_path "$path") ($(stat -c %s "$c/$path") bytes)"$'\n'
    if [[ "$path" == *.[iI][nN][iI] ]]; then
      ini+="$(tr -d '\r' <"$c/$path" | ini_file="$(c_path "$path")" awk '
        /^\[.*\]$/ { section = $0; next }
        /=/ { print ENVIRON["ini_file"] " " section " " $0 }')"$'\n'
    fi
  done <<<"$new_paths"
  local uninstall_prefix="${uninstall_keys/HKLM/HKEY_LOCAL_MACHINE}\\"
  section "Files:" "${files%$'\n'}"
  section "Folders:" "${folders%$'\n'}"
  section "Links:" "${links%$'\n'}"
  section "INI values:" "${ini%$'\n'}"
  section "Registry values:" "$(grep -viF "$uninstall_prefix" <<<"$new_values" || true)"
  section "Uninstall entry:" "$(grep -iF "$uninstall_prefix" <<<"$new_values" | sed 's/^[^=]*\\\([^\\]* = \)/\1/' || true)"
}
# added BEFORE AFTER: the lines of AFTER that BEFORE lacks.
added() { comm -13 <(echo "$1") <(echo "$2"); }

# silent_account FOLDER PROGRAM TITLE LOGS [COMMAND...]: installs PROGRAM (a
# host path) with /VERYSILENT, started in FOLDER, and prints what landed on
# the machine in the form of tolvane-pack try; runs COMMAND, if given;
# uninstalls TITLE through its QuietUninstallString and prints what is left
# behind ("Left behind after uninstall:"). The setup's logs are
# LOGSinstall.log and LOGSuninstall.log.
silent_account() {
  local folder="$1" program="$2" title="$3" logs="$4" files registry left
  shift 4
  files="$(snapshot)" registry="$(registry_snapshot)"
  run_setup 0 "$folder" "$(windows_path "$program")" /VERYSILENT "/LOG=$(windows_path "${logs}install.log")"
  changes "$(added "$files" "$(snapshot)")" "$(added "$registry" "$(registry_snapshot)")"
  if (($#)); then "$@"; fi
  uninstall_quietly "$title" "$(dirname "${logs}install.log")" "/LOG=$(windows_path "${logs}uninstall.log")"
  left="$(changes "$(added "$files" "$(snapshot)")" "$(added "$registry" "$(registry_snapshot)")" |
    grep '^  ' || true)"
  printf 'Left behind after uninstall:\n%s\n' "${left:-  nothing}"
}

# alike ACCOUNT: an account as lines "heading: line", sorted, with the
# user's shell folders named alike (a dry run and wine keep them below
# their own user profiles) and the install date left out (two runs may fall
# on two days); paths compare without regard to case.
alike() {
  tr '[:upper:]' '[:lower:]' <"$1" | sed -E \
    -e 's#[a-z]:\\([^\\]+\\)*start menu\\#<start menu>\\#g' \
    -e 's#[a-z]:\\([^\\]+\\)*desktop\\#<desktop>\\#g' \
    -e 's#^  installdate = [0-9]{8}$#  installdate = <day>#' |
    awk '/^[^ ]/ { heading = $0; print; next } { print heading $0 }' | LC_ALL=C sort
}
