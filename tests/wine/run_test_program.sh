#!/bin/bash
# Runs a Windows test program under wine64, as CTest's launcher. Now and then
# wine ends a start at once, before the program has printed a line (every
# test program prints one first); that is a start that failed, not a test,
# and it is tried once more. A program that printed anything stands as it
# ended.
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
for attempt in 1 2; do
  /usr/lib/wine/wine64 "$@" > >(tee "$output") 2>&1
  status=$?
  wait  # for tee
  if [[ $status -eq 0 || -s "$output" ]]; then exit "$status"; fi
  echo "wine64 ended with $status before the program printed anything (start $attempt of 2)" >&2
done
exit "$status"
