# Shared pieces of the build and test scripts.

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

# stage NAME COMMAND...: runs a command and prints how long it took.
stage() {
  local name="$1"; shift
  local start=$SECONDS
  echo "=== ${name}"
  "$@"
  echo "=== ${name}: $((SECONDS - start)) s"
}

configure_and_build() {
  local preset="$1"
  cmake --preset "$preset" -S "$root" >/dev/null
  cmake --build "$root/build/$preset" -j "$jobs"
}

# A throwaway wine prefix for this run, made ready once.
use_fresh_wine_prefix() {
  export WINEPREFIX="$(mktemp -d /tmp/tolvane-wine.XXXXXX)"
  export WINEDEBUG=-all
  # No menu builder: links the tests save must not turn into host menu entries.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  timeout 180 /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
  timeout 60 /usr/lib/wine/wineserver -w || true
  # The user's shell folders as folders of the prefix, not links to $HOME:
  # the install tests put links and files on the Desktop.
  local link
  for link in "$WINEPREFIX"/drive_c/users/*/*; do
    if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
  done
}
