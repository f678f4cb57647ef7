#!/usr/bin/env bash
# Times the links and their analysis as whole commands and prints medians of several runs:
# the task table CSV, with the float columns, of a 100 000-task plan with about 270 000
# links of all four kinds (lags in d and wd), against the same tasks with given dates and no
# links (goal: at most twice its time), and the peak memory of each (goal: under 400 MB);
# then the linked plan again over a working calendar of 500 holidays.
#
#   bench/run-links.sh [path/to/quorvane] [runs]
#   BEFORE=path/to/old/quorvane bench/run-links.sh [path/to/quorvane] [runs]
#
# The binary defaults to build/quorvane; runs to 5. With BEFORE, each round runs every case
# with the old binary and then the new one, so that both see the same load, and the script
# prints the medians of both and each one's ratio of links to dates given. The plans are
# generated afresh (fixed seed) in a temporary folder that is removed at the end. The dated
# and linked plans have no calendar: every day works.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../build/quorvane}"
runs="${2:-5}"
[[ -x "$bin" ]] || { echo "no quorvane binary at $bin" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$here/make_links_plan.py" 100000 "$work/linked.json" "$work/dated.json" \
    "$work/calendar.json"

if [[ -n "${BEFORE:-}" ]]; then
    python3 - "$(realpath "$BEFORE")" "$(realpath "$bin")" "$runs" "$work" <<'PY'
import os, resource, statistics, subprocess, sys, time

old, new, runs, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
cases = ["dated", "linked", "calendar"]


def cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(binary, plan):
    cmd = [binary, "-t", os.path.join(work, plan + ".json"), os.path.join(work, plan + ".csv")]
    start, start_cpu = time.perf_counter(), cpu()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start, cpu() - start_cpu


times = {(b, c): [] for b in (old, new) for c in cases}
for round in range(runs + 1):  # the first round warms up
    for c in cases:
        for b in (old, new):
            t = timed(b, c)
            if round > 0:
                times[(b, c)].append(t)
med = lambda b, c, i: statistics.median(t[i] for t in times[(b, c)])
print(f"medians of {runs} runs, old and new in turn, load {os.getloadavg()[0]:.1f}")
print(f"{'task table CSV, 100000 tasks':<36} {'old s':>7} {'new s':>7} {'old cpu':>8} {'new cpu':>8}")
for c in cases:
    print(f"{c:<36} {med(old, c, 0):7.3f} {med(new, c, 0):7.3f} {med(old, c, 1):8.3f} "
          f"{med(new, c, 1):8.3f}")
for c in ("linked", "calendar"):
    print(f"{c + ' / dated (goal <= 2)':<36} {med(old, c, 0) / med(old, 'dated', 0):7.2f} "
          f"{med(new, c, 0) / med(new, 'dated', 0):7.2f} {med(old, c, 1) / med(old, 'dated', 1):8.2f} "
          f"{med(new, c, 1) / med(new, 'dated', 1):8.2f}")
PY
    exit
fi

median_seconds() {
    python3 "$here/median.py" "$1" "$2" "$runs" "${@:3}"
}
peak_mb() {
    /usr/bin/time -f "%M" "${@:2}" 2>&1 >/dev/null | tail -n 1 |
        awk -v label="$1" '{ printf "%-38s peak %6.1f MB  (goal < 400 MB)\n", label, $1 / 1024 }'
}

median_seconds "CSV, 100000 tasks, dates given" 99 \
    "$bin" -t "$work/dated.json" "$work/dated.csv"
median_seconds "CSV, 100000 tasks, links" 99 \
    "$bin" -t "$work/linked.json" "$work/linked.csv"
median_seconds "CSV, 100000 tasks, links, calendar" 99 \
    "$bin" -t "$work/calendar.json" "$work/calendar.csv"
peak_mb "CSV, 100000 tasks, dates given" "$bin" -t "$work/dated.json" "$work/dated.csv"
peak_mb "CSV, 100000 tasks, links" "$bin" -t "$work/linked.json" "$work/linked.csv"
peak_mb "CSV, 100000 tasks, links, calendar" "$bin" -t "$work/calendar.json" "$work/calendar.csv"
