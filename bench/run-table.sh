#!/usr/bin/env bash
# Times whole task-table commands and prints the median of several runs of each:
#   - the CSV of a 10 000-task plan with a rolled-up cost column and totals (target 0.3 s)
#   - the drawn table of a 1000-task plan as PNG at 150 dpi (target 1 s)
#
# With BEFORE=path/to/an/older/quorvane, the drawn table is timed with both binaries in the
# same run (target: the new one in at most 0.45 of the old one's time).
#
#   bench/run-table.sh [path/to/quorvane] [runs]
#
# The binary defaults to build/quorvane; runs to 7. Plans are generated afresh (with a fixed
# seed) in a temporary folder that is removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../build/quorvane}"
runs="${2:-7}"
[[ -x "$bin" ]] || { echo "no quorvane binary at $bin" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$here/make_table_plan.py" 10000 "$work/plan-10000.json"
python3 "$here/make_table_plan.py" 1000 "$work/plan-1000.json"

# median_seconds LABEL TARGET COMMAND...: one warm-up run, then `runs` timed runs.
median_seconds() {
    python3 "$here/median.py" "$1" "$2" "$runs" "${@:3}"
}

median_seconds "CSV, 10000 tasks, rollup + totals" 0.3 \
    "$bin" -t "$work/plan-10000.json" "$work/table-10000.csv"
median_seconds "PNG 150 dpi, 1000 tasks" 1.0 \
    "$bin" -t "$work/plan-1000.json" "$work/table-1000.png" --dpi 150

if [[ -n "${BEFORE:-}" ]]; then
    python3 - "$BEFORE" "$bin" "$runs" "$work/plan-1000.json" "$work/table-1000.png" <<'PY'
import statistics, subprocess, sys, time
old, new, runs, plan, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
times = {old: [], new: []}
for _ in range(runs):
    for b in (old, new):  # in turn, so both see the same load
        start = time.perf_counter()
        subprocess.run([b, "-t", plan, out, "--dpi", "150"], check=True, stdout=subprocess.DEVNULL)
        times[b].append(time.perf_counter() - start)
o, n = statistics.median(times[old]), statistics.median(times[new])
verdict = "ok" if n / o <= 0.45 else "MISSED"
print(f"{'PNG 150 dpi, 1000 tasks, vs before':<34} median {n:6.3f} s  before {o:.3f} s  "
      f"ratio {n / o:.2f}  (<= 0.45: {verdict})")
PY
fi
