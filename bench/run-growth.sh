#!/usr/bin/env bash
# How each mode's cost grows: plans of 1x, 4x and 16x BASE tasks (default 500) in every mode,
# and the hostile shapes of compare matching and --check, with the growth factor of the CPU
# time at each step (4 linear, about 4.5 n log n, 16 quadratic); then the peak memory of a
# plan with a 10 MB task name in every mode.
#
#   bench/run-growth.sh [BUILD_DIR]    (default: build-bench; BASE=500 by default)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON >/dev/null
cmake --build "$build" -j1 --target quorvane_cli >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/growth.py" "$build/quorvane" "$work"
