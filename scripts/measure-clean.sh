#!/usr/bin/env bash
# Measures what CI's clean `make test` costs on a fresh clone of the committed branch, step by
# step: processor minutes (user + system, all child processes) and wall time. Pin it to the cores
# to measure on; nproc, and so make's jobs, follow:
#   taskset -c 0,1 scripts/measure-clean.sh [folder for the clone]
# The machine's load changes the figures: the load average is printed with them.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
clone=${1:-$(mktemp -d)/tandor}
git clone -q "$source" "$clone"
cd "$clone"
export CI=true

total_cpu=0
step() {
  local name=$1
  shift
  local load
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  /usr/bin/time -f '%U %S %e' -o "$clone/$name.time" "$@" >"$clone/$name.log" 2>&1 || {
    tail -n 30 "$clone/$name.log" >&2
    echo "$name fehlgeschlagen (Protokoll: $clone/$name.log)" >&2
    exit 1
  }
  read -r user system wall <"$clone/$name.time"
  local cpu
  cpu=$(echo "($user + $system) / 60" | bc -l)
  total_cpu=$(echo "$total_cpu + $cpu" | bc -l)
  printf '%-14s %6.1f CPU-min %6.1f min wall  (load at start %s)\n' "$name" "$cpu" \
    "$(echo "$wall / 60" | bc -l)" "$load"
}

echo "$(git log -1 --format='%h %s'), $(nproc) cores"
# make test, one step at a time: the two builds, then the fuzz targets' short run and the tests.
step build-debug make build-debug
step build-fuzz make build-fuzz
step fuzz-smoke ./fuzz/smoke.sh build/fuzz
step tests ctest --preset debug -j "$(nproc)"
printf '%-14s %6.1f CPU-min\n' total "$total_cpu"
