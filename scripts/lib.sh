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

# side_by_side MOST JOB...: runs each job (a command line of simple words, as
# a function name and its arguments) in the background, at most MOST at a
# time, each with its output in a file of its own. As each ends, prints its
# output and time. Fails once all have ended when any failed.
side_by_side() {
  local most="$1" logs pid status failed=0 next=0
  shift
  logs="$(mktemp -d)"
  local -A job_of=() started=()
  while ((next < $# || ${#job_of[@]})); do
    while ((next < $# && ${#job_of[@]} < most)); do
      next=$((next + 1))
      ${!next} >"$logs/$next" 2>&1 &
      job_of[$!]=$next started[$!]=$SECONDS
    done
    status=0
    wait -n -p pid "${!job_of[@]}" || status=$?
    local job="${job_of[$pid]}" seconds=$((SECONDS - started[$pid]))
    unset "job_of[$pid]"
    echo "--- ${!job}: ${seconds} s$( ((status == 0)) || echo ", failed with exit code $status")"
    cat "$logs/$job"
    ((status == 0)) || failed=1
  done
  rm -rf "$logs"
  return "$failed"
}

# timed_test NAME COMMAND...: runs a test and notes its time in the file
# test_times names, as "seconds NAME".
timed_test() {
  local name="$1" start=$SECONDS
  shift
  "$@"
  echo "$((SECONDS - start)) $name" >>"$test_times"
}

# note_ctest_times BUILD_DIR LABEL: notes the time of every test of the last
# ctest run in BUILD_DIR in test_times, named "LABEL: test".
note_ctest_times() {
  awk -v label="$2" '/^[0-9]+\/[0-9]+ Test: / { name = $3 } /^Test time =/ { print int($4 + 0.5), label ": " name }' \
    "$1/Testing/Temporary/LastTest.log" >>"$test_times"
}

# configure_and_build PRESET [TARGET...]: every target unless some are named.
configure_and_build() {
  local preset="$1"
  shift
  cmake --preset "$preset" -S "$root" >/dev/null
  cmake --build "$root/build/$preset" -j "$jobs" ${1:+--target "$@"}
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

# start_xvfb [WIDTHxHEIGHT]: starts Xvfb (1024x768 unless given) on the first
# free display from :57 on and exports DISPLAY; xvfb_pid names it, for stop_xvfb. Another run may take the same
# display at the same moment: the display is ours once its lock names our
# Xvfb; if our Xvfb ended instead, the next display is tried.
xvfb_pid=""
start_xvfb() {
  local display=57 size="${1:-1024x768}"
  ours() { [[ -e /tmp/.X11-unix/X$display && "$(tr -d ' \n' </tmp/.X$display-lock 2>/dev/null)" == "$xvfb_pid" ]]; }
  for _ in $(seq 10); do
    while [[ -e /tmp/.X$display-lock || -e /tmp/.X11-unix/X$display ]]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      if ours || ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
      sleep 0.1
    done
    if ours; then export DISPLAY=":$display"; return 0; fi
    stop_xvfb
  done
  echo "Xvfb did not start on a free display" >&2
  return 1
}
stop_xvfb() {
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  xvfb_pid=""
}

# Ends every program of the current wine prefix and removes the prefix.
discard_wine_prefix() {
  if [[ -n "${WINEPREFIX:-}" ]]; then
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
  fi
}
