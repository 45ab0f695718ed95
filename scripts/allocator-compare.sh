#!/usr/bin/env bash
# Runs the import's read, the preview chosen six times and the section walk on each allocator,
# one allocator after the other within every repetition, and prints min / median / max of each
# figure over the repetitions. Not part of CI; the machine should be as quiet as it gets (the
# load average at each start is printed with the figures).
# Usage: scripts/allocator-compare.sh [repetitions] [build directory] [folder to keep the runs in]
# jemalloc as ProgramSetup sets it up runs in the benchmark programs themselves; the C library's
# malloc (its default arenas, and two), jemalloc as Debian ships it and mimalloc run in their
# *_glibc copies, which link no allocator of their own.
set -euo pipefail
reps=${1:-3}
build=${2:-build/bench}
cmake --build "$build" -j "${JOBS:-3}" --target tandor_import_bench tandor_import_bench_glibc \
    tandor_app_bench tandor_app_bench_glibc >&2
lib=$(dirname "$(find /usr/lib -name libjemalloc.so.2 -print -quit)")
# name|program suffix|environment
candidates=(
    "glibc|_glibc|"
    "glibc-2-arenas|_glibc|GLIBC_TUNABLES=glibc.malloc.arena_max=2"
    "jemalloc||"
    "jemalloc-defaults|_glibc|LD_PRELOAD=$lib/libjemalloc.so.2"
    "mimalloc|_glibc|LD_PRELOAD=$lib/libmimalloc.so.2"
)
out=${3:-}
if [ -z "$out" ]; then
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"
# run <program> <filter> <part>, for the candidate of the loop below
run() {
    # shellcheck disable=SC2086 # the environment is one word or none
    env QT_QPA_PLATFORM=offscreen $environment "$build/benchmarks/$1$suffix" --benchmark_filter="$2" \
        --benchmark_format=json >"$out/$name.$rep.$3.json" 2>/dev/null || echo "$1 failed on $name" >&2
}
names=()
for rep in $(seq 1 "$reps"); do
    for candidate in "${candidates[@]}"; do
        IFS='|' read -r name suffix environment <<<"$candidate"
        [ "$rep" = 1 ] && names+=("$name")
        echo "repetition $rep, $name; load average $(cut -d' ' -f1-3 /proc/loadavg)" >&2
        cut -d' ' -f1 /proc/loadavg >"$out/$name.$rep.load"
        run tandor_import_bench \
            'BM_ZipReadAndInflate/|BM_UnzipToNull/|BM_LoadExport/|BM_LegacyExportReadAgainstUnzip/|BM_ExportReadAgainstUnzip/' read
        run tandor_app_bench ImportPreview preview
        run tandor_app_bench SectionWalk walk
    done
done

python3 - "$out" "${names[@]}" <<'EOF'
import json, statistics, sys

out, names = sys.argv[1], sys.argv[2:]

def benchmarks(path):
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return {}, ''
    found = {}
    for b in data.get('benchmarks', []):
        parts = b['name'].split('/')
        against = ('BM_LegacyExportReadAgainstUnzip', 'BM_ExportReadAgainstUnzip')
        key = parts[0] + ('/' + parts[1] if parts[0] in against else '')
        found[key] = b
    return found, data['context'].get('allocator', '')

rows, served = {}, {}
def add(name, row, value):
    rows.setdefault(row, {}).setdefault(name, []).append(value)

for name in names:
    rep = 1
    while True:
        base = f'{out}/{name}.{rep}'
        try:
            add(name, 'load average at start', float(open(base + '.load').read()))
        except OSError:
            break
        read, served[name] = benchmarks(base + '.read.json')
        unzip = read.get('BM_UnzipToNull', {}).get('real_time')
        if unzip:
            for key, row in (('BM_ZipReadAndInflate', 'zip read and inflate / unzip -p'),
                             ('BM_LoadExport', 'load of the 50 MB export / unzip -p')):
                if key in read:
                    add(name, row, read[key]['real_time'] / unzip)
        for key, row in (('BM_LegacyExportReadAgainstUnzip/1', 'messy export read / unzip -p, fresh heap (<= 1.2)'),
                         ('BM_LegacyExportReadAgainstUnzip/0', 'messy export read / unzip -p, warm heap'),
                         ('BM_ExportReadAgainstUnzip/0', 'own export read / unzip -p, fresh heap (<= 1.2)')):
            if key in read:
                add(name, row, read[key]['read_per_unzip'])
        preview = benchmarks(base + '.preview.json')[0].get('BM_ImportPreviewChosenAgain')
        if preview:
            rss = [preview[f'rss_{n}_MB'] for n in range(1, 7)]
            for n in range(1, 7):
                add(name, f'preview load {n} ms', preview[f'load_{n}_ms'])
            add(name, 'preview RSS after load 1 MB', rss[0])
            add(name, 'preview largest RSS after a load MB (<= 150)', max(rss))
            add(name, 'largest / first RSS (<= 1.10)', max(rss) / rss[0])
            add(name, 'GUI gap ms, load 1 (<= 25)', preview['gui_gap_1_ms'])
            add(name, 'GUI gap ms, loads 2-6 (<= 25)', max(preview[f'gui_gap_{n}_ms'] for n in range(2, 7)))
        walk = benchmarks(base + '.walk.json')[0].get('BM_SectionWalk')
        if walk:
            add(name, 'section walk peak MB (<= 200)', walk['peak_MB'])
            add(name, 'section walk RSS after MB', walk['rss_MB'])
        rep += 1

def cell(values):
    if not values:
        return '-'
    digits = 2 if max(values) < 10 else 0
    return ' / '.join(f'{v:.{digits}f}' for v in (min(values), statistics.median(values), max(values)))

width = max(len(row) for row in rows)
cells = {row: [cell(rows[row].get(n, [])) for n in names] for row in rows}
columns = [max([len(n)] + [len(cells[row][i]) for row in rows]) for i, n in enumerate(names)]
print(f'{"min / median / max":<{width}} | ' + ' | '.join(f'{n:<{c}}' for n, c in zip(names, columns)))
print('-' * width + '-+-' + '-+-'.join('-' * c for c in columns))
for row in rows:
    print(f'{row:<{width}} | ' + ' | '.join(f'{v:<{c}}' for v, c in zip(cells[row], columns)))
print()
for name in names:
    print(f'{name}: {served.get(name) or "?"}')
EOF
