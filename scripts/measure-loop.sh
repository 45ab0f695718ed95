#!/usr/bin/env bash
# Measures a developer's loop in the debug build: a one-line change in a file, then
#   cmake --build --preset debug && ctest --preset debug -R tandor_features_tests
# until the test program starts, three times per file; prints min, median and max in seconds.
# Run it after make test, in a checkout without changes to the files it touches, pinned to the
# cores to measure on:
#   taskset -c 0,1 scripts/measure-loop.sh [runs] [file...]
# The change is a constant the compiler has to read (a comment would be a ccache hit), new in
# every run; each file is put back and the tree rebuilt, untimed, before the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=3
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  runs=$1
  shift
fi
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  files=(src/features/visits/VisitFormModel.cpp
    tests/features/visits/VisitFormModelTest.cpp
    src/features/shared/widgets/InlineNotice.h)
fi
if [ ! -f build/debug/build.ninja ]; then
  echo "Kein Debug-Build: zuerst make test ausführen." >&2
  exit 1
fi

work=$(mktemp -d)
restore() {
  for file in "${files[@]}"; do
    if [ -f "$work/$(basename "$file").orig" ]; then cp "$work/$(basename "$file").orig" "$file"; fi
  done
  rm -rf "$work"
}
trap restore EXIT

now() { date +%s.%N; }
quiet_build() { cmake --build --preset debug >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }; }

quiet_build
echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for file in "${files[@]}"; do
  cp "$file" "$work/$(basename "$file").orig"
  times=()
  for run in $(seq "$runs"); do
    echo "[[maybe_unused]] inline constexpr int tandorLoopProbe = $RANDOM$run;" >>"$file"
    start=$(now)
    quiet_build
    built=$(now)
    ctest --preset debug -R '^tandor_features_tests$' >"$work/test.log" 2>&1 || {
      cat "$work/test.log" >&2
      exit 1
    }
    tested=$(now)
    # ctest's own time before and after the test program is part of the loop, the program's
    # run is not.
    ran=$(grep -oE 'Passed +[0-9.]+ sec' "$work/test.log" | grep -oE '[0-9.]+')
    times+=("$(echo "$tested - $start - $ran" | bc -l)")
    printf '  %s run %d: build %.0f s, tests ran %.0f s\n' "$file" "$run" \
      "$(echo "$built - $start" | bc -l)" "$ran"
    cp "$work/$(basename "$file").orig" "$file"
    quiet_build
  done
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  printf '%s: min %.0f s, median %.0f s, max %.0f s (load %s)\n' "$file" "${sorted[0]}" \
    "${sorted[$((${#sorted[@]} / 2))]}" "${sorted[-1]}" "$(cut -d' ' -f1-3 /proc/loadavg)"
done
