#!/usr/bin/env bash
# Times the table CSV of a 10 000-task plan whose durations are all in working days over a
# calendar of 500 holidays against the same plan in calendar days without a calendar: whole
# commands, run in turn so that both see the same load; medians. Target: at most +20 %.
#
#   bench/run-calendar.sh [path/to/quorvane] [runs]
#
# The binary defaults to build/quorvane; runs to 11. The plans are generated afresh (fixed
# seed) in a temporary folder that is removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../build/quorvane}"
runs="${2:-11}"
[[ -x "$bin" ]] || { echo "no quorvane binary at $bin" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$here/make_calendar_plan.py" 10000 "$work/workdays.json" "$work/days.json"

python3 - "$bin" "$runs" "$work" <<'PY'
import statistics, subprocess, sys, time
binary, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
cases = {"working days": f"{work}/workdays.json", "calendar days": f"{work}/days.json"}
times = {name: [] for name in cases}
for plan in cases.values():  # warm-up
    subprocess.run([binary, "-t", plan, f"{work}/out.csv"], check=True, stdout=subprocess.DEVNULL)
for _ in range(runs):
    for name, plan in cases.items():
        start = time.perf_counter()
        subprocess.run([binary, "-t", plan, f"{work}/out.csv"], check=True,
                       stdout=subprocess.DEVNULL)
        times[name].append(time.perf_counter() - start)
wd, d = statistics.median(times["working days"]), statistics.median(times["calendar days"])
for name in cases:
    print(f"table CSV, 10000 tasks, {name:<14} median {statistics.median(times[name]):6.3f} s  "
          f"(min {min(times[name]):.3f}, max {max(times[name]):.3f}, {runs} runs)")
verdict = "ok" if wd / d <= 1.2 else "MISSED"
print(f"working days / calendar days: {wd / d:.3f}  (target <= 1.20: {verdict})")
PY
