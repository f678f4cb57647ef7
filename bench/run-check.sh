#!/usr/bin/env bash
# Times `quorvane --check` of a 10 000-task plan (median of several runs; target 0.5 s), and
# of a 1000-task plan for scale.
#
#   bench/run-check.sh [BUILD_DIR]    (default: build-bench; RUNS=7 by default)
#
# The build directory is configured as a release build with the benchmarks; only the program
# and the plan generator are built.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
runs=${RUNS:-7}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON >/dev/null
cmake --build "$build" -j1 --target quorvane_cli make_plan >/dev/null
bin=$build/quorvane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for n in 1000 10000; do
    "$build/bench/make_plan" "$n" "$work/plan$n.json"
done

# check LABEL TARGET PLAN: one warm-up run, then `runs` timed runs; prints the median and
# the summary line of the check.
check() {
    python3 "$root/bench/median.py" "$1" "$2" "$runs" "$bin" --check "$3"
    "$bin" --check "$3" | tail -n 1
}

check "--check, 1000 tasks" 0.5 "$work/plan1000.json"
check "--check, 10000 tasks" 0.5 "$work/plan10000.json"
