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

# check LABEL TARGET PLAN: one warm-up run, then `runs` timed runs; prints the median.
check() {
    python3 - "$1" "$2" "$runs" "$bin" --check "$3" <<'PY'
import resource, statistics, subprocess, sys, time
label, target, runs, cmd = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
first = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout.splitlines()
def cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime
times, cpus = [], []
for _ in range(runs):
    start, start_cpu = time.perf_counter(), cpu()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    times.append(time.perf_counter() - start)
    cpus.append(cpu() - start_cpu)
median = statistics.median(times)
verdict = "ok" if median < target else "SLOW"
print(f"{label:<26} median {median:6.3f} s  (min {min(times):.3f}, max {max(times):.3f}, "
      f"cpu median {statistics.median(cpus):.3f} s, {runs} runs)  target {target:g} s  {verdict}"
      f"  [{first[-1]}]")
PY
}

check "--check, 1000 tasks" 0.5 "$work/plan1000.json"
check "--check, 10000 tasks" 0.5 "$work/plan10000.json"
