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
    local label="$1" target="$2"
    shift 2
    python3 - "$label" "$target" "$runs" "$@" <<'PY'
import resource, statistics, subprocess, sys, time
label, target, runs, cmd = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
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
# CPU time (user + system) tells a slow program from a busy machine.
print(f"{label:<38} median {median:6.3f} s  (min {min(times):.3f}, max {max(times):.3f}, "
      f"cpu median {statistics.median(cpus):.3f} s, {runs} runs)  target {target:g} s  {verdict}")
PY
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
