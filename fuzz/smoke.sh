#!/usr/bin/env bash
# Runs each fuzz target for a fixed number of inputs from its seeds: a check that the targets
# still build, start and read their seeds, not a search.
#   fuzz/smoke.sh [build folder of the fuzz preset]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/fuzz}
runs=1000
artifacts="$build/smoke-artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"

for target in zip csv html; do
  mkdir "$work/$target"
  # New inputs go to a scratch folder, never into the seeds; an input that fails is kept in
  # the build folder, as libFuzzer's output names it.
  if ! "$build/fuzz/tandor_fuzz_$target" -runs=$runs -seed=1 -timeout=60 -dict="fuzz/$target.dict" \
      -artifact_prefix="$artifacts/$target-" "$work/$target" "fuzz/seeds/$target" >"$work/log" 2>&1; then
    cat "$work/log" >&2
    echo "Fuzz-Ziel $target fehlgeschlagen." >&2
    exit 1
  fi
  echo "Fuzz-Ziel $target: $(grep -m1 '^Done' "$work/log")"
done
