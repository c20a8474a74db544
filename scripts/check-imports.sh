#!/usr/bin/env bash
# Fails when setup.exe imports a DLL that is not on the list below. setup.exe
# runs as administrator from a download folder anyone may write to: Windows
# takes a DLL of the import table from the program's own folder first,
# unless it is a KnownDLL (always loaded from System32) or bound by the
# manifest. Everything else is loaded at run time from System32 by full path
# (platform/win32/system_library.h), after the DLL search has been narrowed
# to System32 (setup/main.cpp).
# Usage: scripts/check-imports.sh OBJDUMP SETUP_EXE
set -euo pipefail
objdump="$1" program="$2"

# Upper-case names, each with why it may be imported.
allowed=(
  ADVAPI32.DLL  # KnownDLL: registry, tokens, security descriptors
  GDI32.DLL     # KnownDLL: drawing, GdiAlphaBlend and GdiGradientFill in msimg32's stead
  KERNEL32.DLL  # KnownDLL
  MSVCRT.DLL    # KnownDLL: the C runtime mingw-w64 builds on
  OLE32.DLL     # KnownDLL: COM (shell links, the desktop's shell, WIC through CoCreateInstance)
  OLEAUT32.DLL  # KnownDLL: BSTRs and VARIANTs for the desktop's shell
  SHELL32.DLL   # KnownDLL: ShellExecute, file icons
  USER32.DLL    # KnownDLL: windows
  COMCTL32.DLL  # not a KnownDLL, but bound to the system's version 6 by the manifest (setup/setup.manifest)
)

imports="$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:lower:]' '[:upper:]' | sort -u)"
[[ -n "$imports" ]] || { echo "no import table read from $program" >&2; exit 1; }
unexpected=""
while IFS= read -r dll; do
  found=no
  for name in "${allowed[@]}"; do [[ "$dll" == "$name" ]] && found=yes; done
  [[ "$found" == yes ]] || unexpected+=" $dll"
done <<<"$imports"
if [[ -n "$unexpected" ]]; then
  echo "$program imports DLLs that a planted copy could replace:$unexpected" >&2
  exit 1
fi
echo "$program imports only KnownDLLs and comctl32:" $imports
