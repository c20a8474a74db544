#!/usr/bin/env bash
# run-fuzzers.sh DIR SECONDS: fuzzes each fuzz target in DIR, starting from
# its corpus, for an equal share of SECONDS, one target per core at a time.
# Any crash fails the run.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
dir="$(cd "$1" && pwd)"
budget="$2"

shopt -s nullglob
targets=("$dir"/fuzz_*)
targets=("${targets[@]##*/}")
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets built"
  exit 0
fi
share=$(( budget / ${#targets[@]} ))
((share < 5)) && share=5

# fuzz TARGET: one target for its share; new inputs go to a scratch folder.
fuzz() {
  local target="$dir/$1" corpus="$root/fuzz/corpus/$1" work status=0
  work="$(mktemp -d)"
  local -a seeds=()
  [[ -d "$corpus" ]] && seeds+=("$corpus")
  (cd "$work" && "$target" -max_total_time="$share" -rss_limit_mb=2048 -timeout=10 \
     "$work" "${seeds[@]}" >"$work.log" 2>&1) || status=$?
  if ((status == 0)); then tail -2 "$work.log"; else tail -40 "$work.log"; fi
  rm -rf "$work" "$work.log"
  return "$status"
}

echo "${#targets[@]} targets, ${share} s each"
side_by_side "$jobs" "${targets[@]/#/fuzz }"
