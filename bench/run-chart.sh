#!/usr/bin/env bash
# Times whole chart commands (median of several runs each) and prints the ratios that the
# chart must meet:
#   - 1000 tasks to PNG at 150 dpi: at most 2x an empty page of the same pixel size saved
#     by the same build, and under 0.5 s;
#   - 10 000 tasks to SVG: at most 12x 1000 tasks to SVG;
#   - 5000 tasks to PNG at 150 dpi: peak memory under 150 MB;
#   - 1000 tasks at 300 dpi (taller than 32 767 px) saves.
#
#   - with BEFORE=path/to/an/older/quorvane: the 1000-task PNG in at most 0.40 and the
#     10-task PNG in at most 0.5 of the older binary's time, both timed in the same run
#     (the machine may be busy: only ratios within one run compare), with `--version` and
#     a 10-task CSV table beside them.
#
#   bench/run-chart.sh [BUILD_DIR]    (default: build-bench; RUNS=5 by default)
#
# The build directory is configured as a release build with the benchmarks and only the
# needed targets are built, two jobs at a time.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
runs=${RUNS:-5}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON >/dev/null
cmake --build "$build" -j1 --target quorvane_cli make_plan empty_save >/dev/null
bin=$build/quorvane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The plans' phases follow one another, so their span grows with their size. The
# "short" plans restart every 50 phases and stay within about two years: the grid lines
# are then the same for both sizes, which separates per-row costs from grid-line costs.
"$build/bench/make_plan" 10 "$work/plan10.json"
for n in 1000 5000 10000; do
    "$build/bench/make_plan" "$n" "$work/plan$n.json"
    "$build/bench/make_plan" "$n" "$work/short$n.json" 50
done

calc() { awk "BEGIN {printf \"%.6f\", $1}"; }

# Median wall time in seconds of `runs` runs of a command (its output goes to /dev/null).
median() {
    local times=()
    for ((i = 0; i < runs; i++)); do
        local t0 t1
        t0=$(date +%s.%N)
        "$@" >/dev/null
        t1=$(date +%s.%N)
        times+=("$(calc "$t1 - $t0")")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR] = $1} END {
        if (NR % 2) printf "%.3f", a[(NR + 1) / 2]; else printf "%.3f", (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

# Width and height of a PNG from its header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{printf "%d %d", $1*16777216 + $2*65536 + $3*256 + $4,
                                                     $5*16777216 + $6*65536 + $7*256 + $8}'
}

verdict() { if awk "BEGIN {exit !($1)}"; then echo ok; else echo MISSED; fi; }

png1000=$(median "$bin" "$work/plan1000.json" "$work/chart1000.png" --dpi 150)
read -r w h <<<"$(png_size "$work/chart1000.png")"
empty=$(median "$build/bench/empty_save" "$w" "$h" 150 "$work/empty.png")
read -r ew eh <<<"$(png_size "$work/empty.png")"
if [[ "$ew $eh" != "$w $h" ]]; then
    echo "empty page is $ew x $eh px, the chart $w x $h px" >&2
    exit 1
fi
svg1000=$(median "$bin" "$work/plan1000.json" "$work/chart1000.svg")
svg10000=$(median "$bin" "$work/plan10000.json" "$work/chart10000.svg")
short1000=$(median "$bin" "$work/short1000.json" "$work/short1000.svg")
short10000=$(median "$bin" "$work/short10000.json" "$work/short10000.svg")
peak_kb=$(/usr/bin/time -f %M "$bin" "$work/plan5000.json" "$work/chart5000.png" --dpi 150 \
    2>&1 >/dev/null | tail -1)
"$bin" "$work/plan1000.json" "$work/tall.png" --dpi 300 >/dev/null
read -r tw th <<<"$(png_size "$work/tall.png")"

png_ratio=$(calc "$png1000 / $empty")
svg_ratio=$(calc "$svg10000 / $svg1000")
short_ratio=$(calc "$short10000 / $short1000")
peak_mb=$(calc "$peak_kb / 1024")

echo "medians of $runs runs, $(nproc) cores"
printf '%-44s %8.3f s\n' "1000 tasks to PNG, 150 dpi ($w x $h px)" "$png1000"
printf '%-44s %8.3f s\n' "empty page of the same size" "$empty"
printf '%-44s %8.2f    (<= 2: %s)\n' "ratio chart / empty" "$png_ratio" "$(verdict "$png_ratio <= 2")"
printf '%-44s %8s    (< 0.5 s: %s)\n' "1000-task PNG time" "" "$(verdict "$png1000 < 0.5")"
printf '%-44s %8.3f s\n' "1000 tasks to SVG" "$svg1000"
printf '%-44s %8.3f s\n' "10000 tasks to SVG" "$svg10000"
printf '%-44s %8.2f    (<= 12: %s)\n' "ratio 10000 / 1000" "$svg_ratio" "$(verdict "$svg_ratio <= 12")"
printf '%-44s %8.2f    (%.3f s / %.3f s; for comparison)\n' "ratio with a two-year span" "$short_ratio" \
    "$short10000" "$short1000"
printf '%-44s %8.1f MB  (< 150: %s)\n' "peak memory, 5000 tasks to PNG, 150 dpi" "$peak_mb" \
    "$(verdict "$peak_mb < 150")"
printf '%-44s %8s    (taller than 32767 px: %s)\n' "1000 tasks, 300 dpi: $tw x $th px" "saved" \
    "$(verdict "$th > 32767")"

if [[ -n "${BEFORE:-}" ]]; then
    # Old and new binary in turn, command by command, so both see the same load.
    echo "against $BEFORE"
    compare() {
        local label=$1 target=$2
        shift 2
        local old new
        old=$(median "$BEFORE" "$@")
        new=$(median "$bin" "$@")
        local ratio
        ratio=$(calc "$new / $old")
        if [[ -n "$target" ]]; then
            printf '%-44s %8.3f s  before %.3f s  ratio %.2f  (<= %s: %s)\n' "$label" "$new" "$old" \
                "$ratio" "$target" "$(verdict "$ratio <= $target")"
        else
            printf '%-44s %8.3f s  before %.3f s  ratio %.2f\n' "$label" "$new" "$old" "$ratio"
        fi
    }
    compare "1000 tasks to PNG, 150 dpi" 0.40 "$work/plan1000.json" "$work/c1000.png" --dpi 150
    compare "10 tasks to PNG" 0.5 "$work/plan10.json" "$work/c10.png"
    compare "--version" "" --version
    compare "10 tasks to a CSV table" "" -t "$work/plan10.json" "$work/t10.csv"
fi
