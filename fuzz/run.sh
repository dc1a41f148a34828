#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz for a fixed time, two at a time, starting from the seed
# corpora in fuzz/corpus (new inputs go to a scratch directory, not into the tree).
#   fuzz/run.sh [seconds per target, default 20]
# A longer run of one target, keeping what it finds:
#   build/fuzz/fuzz/fuzz_gcd -timeout=10 -max_total_time=14400 fuzz/corpus/gcd
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
bin=build/fuzz/fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
targets=(products division gcd powmod recurrences bivar wideint factor)
run_one() {  # target seconds bin work
  mkdir -p "$4/$1"
  if ! "$3/fuzz_$1" -max_total_time="$2" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$4/$1-" "$4/$1" "fuzz/corpus/$1" > "$4/$1.log" 2>&1; then
    echo "fuzz_$1 failed:"; tail -40 "$4/$1.log"; ls "$4" | grep -- "^$1-" || true
    return 1
  fi
  echo "fuzz_$1: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$4/$1.log") in ${2}s"
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P 2 -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$bin" "$work"
