#!/usr/bin/env bash
# Times a chart of 300 rows with long translucent bars over weekly grid lines as PDF, SVG, PS
# and EPS (median of several runs each, at 100 and 3000 dpi), and prints each format's time
# against the PDF's: no vector format may take more than 3 times its PDF.
#
#   bench/run-vector.sh [BUILD_DIR]    (default: build; RUNS=5 by default)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${RUNS:-5}
cmake --build "$build" -j1 --target quorvane_cli >/dev/null
bin=$build/quorvane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/plan.json" <<'PY'
import json, sys
def group(g):
    children = [{"name": f"Task {g}.{i}", "start": f"2024-{1 + (g + i) % 6:02d}-{1 + i % 27:02d}",
                 "duration": f"{60 + 20 * i}d"} for i in range(9)]
    children.append({"name": f"Gate {g}", "start": f"2024-{1 + g % 12:02d}-15", "milestone": True})
    return {"name": f"Phase {g}", "children": children}
plan = {"title": "Vector formats", "style": {"major_tick": "month", "minor_tick": "week"},
        "tasks": [group(g) for g in range(30)]}
json.dump(plan, open(sys.argv[1], "w"))
PY

# Median wall time in seconds of `runs` runs (after a warm-up), from the shared timing script.
median() {
    python3 "$root/bench/median.py" "$*" 1000 "$runs" "$@" | sed -E 's/.* median +([0-9.]+) s.*/\1/'
}

echo "medians of $runs runs, $(nproc) cores"
for dpi in 100 3000; do
    pdf=$(median "$bin" --dpi "$dpi" "$work/plan.json" "$work/c.pdf")
    printf '%-22s %7.3f s\n' "pdf, $dpi dpi" "$pdf"
    for format in svg ps eps; do
        t=$(median "$bin" --dpi "$dpi" "$work/plan.json" "$work/c.$format")
        ratio=$(awk "BEGIN {printf \"%.2f\", $t / $pdf}")
        verdict=$(awk "BEGIN {print ($ratio <= 3) ? \"ok\" : \"MISSED\"}")
        printf '%-22s %7.3f s  ratio to pdf %5.2f  (<= 3: %s)\n' "$format, $dpi dpi" "$t" "$ratio" \
            "$verdict"
    done
done
