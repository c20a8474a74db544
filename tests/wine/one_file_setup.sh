#!/usr/bin/env bash
# The sample as a one-file setup around the x64 setup.exe, under wine:
# built twice, in two folders at two times, it is the same bytes, as is the
# folder form; signed with a throwaway certificate (both forms), it passes
# `osslsigncode verify` and `tolvane-pack inspect` (the Windows build's
# says it found the signature and did not verify it); with one payload
# byte flipped, the verification fails and the setup refuses to install,
# naming the damaged segment, with nothing installed and nothing unpacked left; installed with /VERYSILENT
# from a read-only folder that holds another setup, it leaves on the machine
# what the folder form leaves (as `tolvane-pack try` tells it, which a wine
# install of the folder form agrees with: tests/wine/try_against_wine.sh),
# and its uninstall through QuietUninstallString leaves what the folder
# form's leaves; the setup.exe it installs is the signed program alone.
# Usage: tests/wine/one_file_setup.sh BUILD_DIR [NATIVE_BUILD_DIR [OUT_DIR]]
# BUILD_DIR is the windows-x64 build (its setup.exe runs); the native build
# (default build/native) gives tolvane-pack; OUT_DIR (default
# BUILD_DIR/one-file-setup) receives the signed folder form (set/), the
# signed one-file setup (sample-setup.exe), the certificate and the logs.
# Every wait is bounded; the wineserver and Xvfb are ended on every path.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"
source "$(dirname "$0")/prefix_checks.sh"
check_name="one-file setup"
build="$(cd "$1" && pwd)"
native="$(cd "${2:-$root/build/native}" && pwd)"
out="${3:-$build/one-file-setup}"
pack="$native/tools/pack/tolvane-pack"
program="$build/setup/setup.exe"

if [[ -d "$out" ]]; then chmod -R u+w "$out"; fi
rm -rf "$out"
mkdir -p "$out"

# --- The same bytes from two folders at two times ---------------------------
# The second copy's files are younger, and the clock has moved on; the
# archive dates come from SOURCE_DATE_EPOCH.
for copy in first second; do
  if [[ "$copy" == second ]]; then sleep 2; fi  # a DOS stamp's step
  mkdir -p "$out/reproduce/$copy"
  cp -r "$root/examples/sample" "$out/reproduce/$copy/sample"
  SOURCE_DATE_EPOCH=1700000000 "$pack" build --segment-size 4096 --setup-exe "$program" \
    "$out/reproduce/$copy/sample" "$out/reproduce/$copy/set" >/dev/null
  SOURCE_DATE_EPOCH=1700000000 "$pack" build --one-file --setup-exe "$program" \
    "$out/reproduce/$copy/sample" "$out/reproduce/$copy/sample-setup.exe" >/dev/null
done
cmp "$out/reproduce/first/sample-setup.exe" "$out/reproduce/second/sample-setup.exe" ||
  fail "two builds of the one-file setup differ"
diff -r "$out/reproduce/first/set" "$out/reproduce/second/set" >/dev/null || fail "two builds of the folder form differ"
echo "Two builds from two folders at two times: the same bytes ($(stat -c %s "$out/reproduce/first/sample-setup.exe") bytes one-file, $(ls "$out/reproduce/first/set" | wc -l) files of the folder form)"

# --- Signed with a throwaway certificate ------------------------------------
# The key is locked by a password that only a file holds.
head -c 24 /dev/urandom | base64 >"$out/key-password.txt"
openssl req -x509 -newkey rsa:2048 -days 2 -subj "/CN=Tolvane Throwaway Test Publisher" \
  -keyout "$out/key.pem" -out "$out/certificate.pem" -passout "file:$out/key-password.txt" 2>/dev/null
signing=(--sign-cert "$out/certificate.pem" --sign-key "$out/key.pem" --sign-pass-file "$out/key-password.txt")
"$pack" build --setup-exe "$program" "${signing[@]}" "$root/examples/sample" "$out/set" >/dev/null
"$pack" build --one-file --setup-exe "$program" "${signing[@]}" "$root/examples/sample" "$out/sample-setup.exe" >/dev/null
verify() { osslsigncode verify -CAfile "$out/certificate.pem" -in "$1" 2>&1; }
echo "--- osslsigncode verify $out/sample-setup.exe"
verify "$out/sample-setup.exe" | grep -E '^(Message digest|Current message digest|Signature verification|Subject:)' || true
verify "$out/sample-setup.exe" >/dev/null || fail "the signed one-file setup does not verify"
verify "$out/set/setup.exe" >/dev/null || fail "the signed setup.exe of the folder form does not verify"
echo "--- tolvane-pack inspect $out/sample-setup.exe"
native_inspect="$("$pack" inspect "$out/sample-setup.exe")" || fail "tolvane-pack inspect finds the signed one-file setup damaged"
grep -E '^(title|payload|signed|signer|hashes)' <<<"$native_inspect"
grep -qxF $'signed\tyes\tthe signature covers the file as it is' <<<"$native_inspect" ||
  fail "tolvane-pack inspect does not verify the signature"

# What a dry run says the folder form leaves, which a wine install of the
# folder form leaves too (tests/wine/try_against_wine.sh).
"$pack" try "$out/set" >"$out/try.txt" 2>/dev/null || true

begin_wine_run
title="Tolvane Sample Notes 1.0"

# --- tolvane-pack.exe inspect -----------------------------------------------
# The Windows build has no libcrypto: it finds the signature and says that
# it did not verify it, never that it covers the file.
windows_inspect="$(timeout 120 "$wine" "$build/tools/pack/tolvane-pack.exe" inspect \
  "$(windows_path "$out/sample-setup.exe")" | tr -d '\r')" || fail "tolvane-pack.exe inspect failed"
grep -qxF $'signed\tyes\ta signature is present; not verified' <<<"$windows_inspect" ||
  fail "tolvane-pack.exe inspect says otherwise of the signature: $(grep '^sign' <<<"$windows_inspect")"
grep -qxF $'hashes\tmatch\t4 parts' <<<"$windows_inspect" || fail "tolvane-pack.exe inspect: $windows_inspect"
echo "tolvane-pack.exe inspect under wine: $(grep '^signed' <<<"$windows_inspect" | tr '\t' ' ')"

# --- One payload byte flipped -----------------------------------------------
damaged="$out/damaged/sample-setup.exe"
mkdir -p "$out/damaged"
cp "$out/sample-setup.exe" "$damaged"
flip_payload_byte "$damaged"
if verify "$damaged" >/dev/null; then fail "the damaged one-file setup still verifies"; fi
files_before="$(snapshot)" registry_before="$(registry_snapshot)"
run_setup 1 "$out/damaged" "$(windows_path "$damaged")" /VERYSILENT "/LOG=$(windows_path "$out/damaged.log")"
grep -qF 'Failed: The setup files are damaged: disk.001' "$out/damaged.log" ||
  fail "the log does not name the damaged segment: $(cat "$out/damaged.log")"
[[ "$(snapshot)" == "$files_before" && "$(registry_snapshot)" == "$registry_before" ]] ||
  fail "the damaged setup changed the machine:"$'\n'"$(diff <(echo "$files_before") <(snapshot))"
[[ -z "$(find "$(drive_c)/windows" -maxdepth 2 -iname 'tolvane_*')" ]] || fail "an unpacked folder is left in the Temp folder"
echo "One payload byte flipped: osslsigncode verify fails, and the setup refuses: $(grep -F 'Failed:' "$out/damaged.log")"

# --- Installed from a read-only folder among other setups -------------------
# Another setup's set lies beside the one-file setup.
downloads="$out/downloads"
mkdir -p "$downloads/other"
cp -r "$root/examples/sample" "$downloads/other/source"
sed -i 's/^Text Line 1=.*/Text Line 1=Another Setup/' "$downloads/other/source/install.cfg"
"$pack" build --setup-exe "$program" "$downloads/other/source" "$downloads" >/dev/null
rm -rf "$downloads/other"
cp "$out/sample-setup.exe" "$downloads/"
# Read-only for wine; root passes the host's permissions, so the folder's
# content is compared as well.
chmod -R a-w "$downloads"
content() { (cd "$downloads" && find . -type f -exec sha256sum {} + && find . -type d) | LC_ALL=C sort; }
downloads_before="$(content)"
keep_installed_program() {
  local command
  command="$(reg_value "$uninstall_keys\\$title" QuietUninstallString)" || fail "no QuietUninstallString"
  [[ "$command" =~ ^\"C:([^\"]+)\" ]] || fail "QuietUninstallString $command"
  cp "$(drive_c)${BASH_REMATCH[1]//\\//}" "$out/installed-setup.exe"
}
silent_account "$downloads" "$downloads/sample-setup.exe" "$title" "$out/one-file-" keep_installed_program \
  >"$out/one-file.txt"
[[ "$(content)" == "$downloads_before" ]] || fail "the one-file setup changed its folder"
chmod -R u+w "$downloads"
# The folder form installs its setup.exe with the index, the one-file setup
# its program alone: their sizes, and the installation's, are left out.
sizes_apart() { alike "$1" | sed -e 's#\\setup\.exe ([0-9]* bytes)$#\\setup.exe#' -e 's#estimatedsize = [0-9]*$#estimatedsize#'; }
difference="$(diff <(sizes_apart "$out/try.txt") <(sizes_apart "$out/one-file.txt"))" ||
  fail "the folder form (<, as tolvane-pack try and wine agree) and the one-file setup (>) differ:"$'\n'"$difference"
verify "$out/installed-setup.exe" >/dev/null || fail "the setup.exe the one-file setup installed is not signed"
echo "Installed from a read-only folder with another setup in it, and uninstalled, as the folder form is; the setup.exe it installed verifies"
echo "One-file setup passed; the signed setups are $out/sample-setup.exe and $out/set, the logs in $out"
