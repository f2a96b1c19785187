#!/usr/bin/env bash
# Peak resident memory of a 64 MiB portal answer beside the floor (the same
# process with a one-byte answer), each measured by /usr/bin/time -v.
# Run: bench/portal/answer_memory.sh [build folder, default build] [runs, default 3]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
tool="${1:-$ROOT/build}/bench/portal/portal_answer_memory"
runs="${2:-3}"

peak() {  # largest "Maximum resident set size" (KiB) of $runs runs of: tool $1
  local best=0 kib
  for _ in $(seq "$runs"); do
    kib=$(/usr/bin/time -v "$tool" "$1" 2>&1 >/dev/null | awk '/Maximum resident set size/ { print $NF }')
    [ "$kib" -gt "$best" ] && best=$kib
  done
  echo "$best"
}

floor=$(peak tiny)
large=$(peak large)
body=$((64 * 1024))                  # KiB
base64=$(( (body + 2) / 3 * 4 ))      # KiB of its Base64 text, near enough
awk -v f="$floor" -v l="$large" -v b="$body" -v t="$base64" 'BEGIN {
  printf "floor (1-byte answer)    %8.1f MiB\n", f / 1024
  printf "64 MiB answer            %8.1f MiB   %.2f x floor\n", l / 1024, l / f
  printf "answer above the floor   %8.1f MiB   (body 64 MiB + Base64 %.1f MiB = %.1f MiB)\n", (l - f) / 1024, t / 1024, (b + t) / 1024
  printf "aim: a peak of at most body + one Base64 text + 20 MiB = %.1f MiB: %s\n", (b + t) / 1024 + 20, (l <= b + t + 20 * 1024) ? "met" : "NOT met"
}'
