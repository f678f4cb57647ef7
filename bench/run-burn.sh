#!/usr/bin/env bash
# Times the whole burn-table command on a 10 000-task plan over about two years and prints
# the median of several runs of each case (target: the daily CSV under 1 s):
#   - daily CSV grouped by top-level task (1000 phases: the widest default matrix);
#   - daily CSV of the total only;
#   - monthly CSV grouped by leaf (8000 series).
#
#   bench/run-burn.sh [BUILD_DIR]    (default: build-bench; RUNS=7 by default)
#
# The plan comes from bench/make_plan: phases of eight costed work packages and a milestone,
# restarting every 52 phases, so the span stays near two years (about 750 daily buckets).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
runs=${RUNS:-7}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON >/dev/null
cmake --build "$build" -j1 --target quorvane_cli make_plan >/dev/null
bin=$build/quorvane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/make_plan" 10000 "$work/plan.json" 52

# median_seconds LABEL TARGET COMMAND...: one warm-up run, then `runs` timed runs.
median_seconds() {
    python3 "$root/bench/median.py" "$1" "$2" "$runs" "${@:3}"
}

"$bin" --burn-table "$work/plan.json" "$work/daily.csv" --burn-period day >/dev/null
echo "daily matrix: $(head -1 "$work/daily.csv" | tr ',' '\n' | tail -n +3 | wc -l) buckets," \
    "$(($(wc -l <"$work/daily.csv") - 2)) series, $(wc -c <"$work/daily.csv") bytes of CSV"

median_seconds "daily CSV, 10000 tasks, by phase" 1.0 \
    "$bin" --burn-table "$work/plan.json" "$work/daily.csv" --burn-period day
median_seconds "daily CSV, 10000 tasks, total" 1.0 \
    "$bin" --burn-table "$work/plan.json" "$work/total.csv" --burn-period day --burn-group total
median_seconds "monthly CSV, 10000 tasks, by leaf" 1.0 \
    "$bin" --burn-table "$work/plan.json" "$work/leaf.csv" --burn-group leaf
