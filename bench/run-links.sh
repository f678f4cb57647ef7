#!/usr/bin/env bash
# Times the links and their analysis as whole commands and prints medians of several runs:
# the task table CSV, with the float columns, of a 100 000-task plan with about 270 000
# links of all four kinds (lags in d and wd), against the same tasks with given dates and no
# links (goal: at most twice its time), and the peak memory of each (goal: under 400 MB);
# then the linked plan again over a working calendar of 500 holidays.
#
#   bench/run-links.sh [path/to/quorvane] [runs]
#
# The binary defaults to build/quorvane; runs to 5. The plans are generated afresh (fixed
# seed) in a temporary folder that is removed at the end. Plans have no calendar: every day
# works.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../build/quorvane}"
runs="${2:-5}"
[[ -x "$bin" ]] || { echo "no quorvane binary at $bin" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$here/make_links_plan.py" 100000 "$work/linked.json" "$work/dated.json" \
    "$work/calendar.json"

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
