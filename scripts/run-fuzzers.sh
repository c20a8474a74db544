#!/usr/bin/env bash
# run-fuzzers.sh DIR SECONDS: replays each fuzz target's corpus, then fuzzes
# each target for an equal share of SECONDS. Any crash fails the run.
set -euo pipefail
dir="$1"
budget="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"

shopt -s nullglob
targets=()
for program in "$dir"/fuzz_*; do
  [[ "$program" == *_replay ]] || targets+=("$program")  # the corpus replays run under CTest
done
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets built"
  exit 0
fi
share=$(( budget / ${#targets[@]} ))
((share < 5)) && share=5

for target in "${targets[@]}"; do
  name="$(basename "$target")"
  corpus="$root/fuzz/corpus/$name"
  work="$(mktemp -d)"
  seeds=()
  [[ -d "$corpus" ]] && seeds+=("$corpus")
  echo "--- $name: ${share} s"
  status=0
  (cd "$work" && "$target" -max_total_time="$share" -rss_limit_mb=2048 -timeout=10 \
     "$work" "${seeds[@]}" >"$work.log" 2>&1) || status=$?
  tail -2 "$work.log"
  if ((status != 0)); then
    tail -40 "$work.log"
    echo "$name failed"
    exit 1
  fi
  rm -rf "$work" "$work.log"
done
