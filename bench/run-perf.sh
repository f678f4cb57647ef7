#!/usr/bin/env bash
# Times whole commands of two builds side by side, in one run: each round runs every case
# with the old binary and then the new one, so that both see the same load; prints the
# median wall time of each (and its CPU time, which tells a slow program from a busy
# machine) and new / old.
#
#   bench/run-perf.sh OLD_BINARY NEW_BINARY [RUNS]     (RUNS: 11 by default)
#
# Cases: `--version`; the task table CSV of a 10-task plan; a 10-task chart as PNG; a
# 1000-task chart as SVG and as PNG; the daily burn table CSV, grouped by leaf, of a
# 10 000-task plan over two years (7.3 million cells) and the task table CSV of the same
# plan, whose ratio is the burn table's cost. With PLANTUML=path/to/plantuml, PlantUML draws
# the 10- and 1000-task plans as Gantt charts (PNG and SVG) beside them, for scale.
#
# Plans come from bench/make_plan, built in build-bench (Release, benchmarks on) when
# MAKE_PLAN does not name one.
set -euo pipefail

if [[ $# -lt 2 ]]; then
    echo "usage: bench/run-perf.sh OLD_BINARY NEW_BINARY [RUNS]" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
runs=${3:-11}
make_plan=${MAKE_PLAN:-}
if [[ -z "$make_plan" ]]; then
    cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON \
        >/dev/null
    cmake --build "$root/build-bench" -j1 --target make_plan >/dev/null
    make_plan=$root/build-bench/bench/make_plan
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$make_plan" 10 "$work/plan10.json"
"$make_plan" 1000 "$work/plan1000.json"
"$make_plan" 10000 "$work/burn.json" 52
if [[ -n "${PLANTUML:-}" ]]; then
    # The same tasks as PlantUML Gantt charts: one bar per package, its dates as given.
    for n in 10 1000; do
        python3 - "$work/plan$n.json" "$work/plan$n.puml" <<'PY'
import json, sys
plan = json.load(open(sys.argv[1]))
lines = ["@startgantt", "Project starts 2024-01-01"]
def walk(tasks):
    for t in tasks:
        name = t["name"].replace("]", ")")
        if "start" in t and "end" in t:
            lines.append(f"[{name}] starts {t['start']} and ends {t['end']}")
        elif "date" in t:
            lines.append(f"[{name}] happens {t['date']}")
        else:
            lines.append(f"[{name}] starts 2024-01-01 and lasts 5 days")
        walk(t.get("children", []))
walk(plan["tasks"])
lines.append("@endgantt")
open(sys.argv[2], "w").write("\n".join(lines) + "\n")
PY
    done
fi

python3 - "$old" "$new" "$runs" "$work" "${PLANTUML:-}" <<'PY'
import os, resource, statistics, subprocess, sys, time

old, new, runs, work, plantuml = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
w = lambda name: os.path.join(work, name)
cases = [
    ("--version", ["--version"]),
    ("10-task table CSV", ["-t", w("plan10.json"), w("{side}-t10.csv")]),
    ("10-task chart PNG", [w("plan10.json"), w("{side}-c10.png")]),
    ("1000-task chart SVG", [w("plan1000.json"), w("{side}-c1000.svg")]),
    ("1000-task chart PNG", [w("plan1000.json"), w("{side}-c1000.png")]),
    ("10000-task table CSV", ["-t", w("burn.json"), w("{side}-table.csv")]),
    ("daily burn CSV by leaf, 10000 tasks",
     ["--burn-table", w("burn.json"), w("{side}-burn.csv"), "--burn-period", "day",
      "--burn-group", "leaf"]),
]
peers = []
if plantuml:
    for n in (10, 1000):
        for fmt in ("png", "svg"):
            peers.append((f"PlantUML {n}-task Gantt {fmt.upper()}",
                          [plantuml, f"-t{fmt}", "-o", work, w(f"plan{n}.puml")]))


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(cmd, env=None):
    start, start_cpu = time.perf_counter(), children_cpu()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    return time.perf_counter() - start, children_cpu() - start_cpu


def command(binary, side, args):
    return [binary] + [a.replace("{side}", side) for a in args]


# PlantUML cuts images at 4096 pixels a side unless told otherwise.
peer_env = dict(os.environ, PLANTUML_LIMIT_SIZE="65536")
results = {name: {"old": [], "new": []} for name, _ in cases}
peer_results = {name: [] for name, _ in peers}
for name, args in cases:  # warm-up, and the outputs must agree
    for binary, side in ((old, "old"), (new, "new")):
        timed(command(binary, side, args))
for name, cmd in peers:
    timed(cmd, peer_env)
for _ in range(runs):
    for name, args in cases:
        for binary, side in ((old, "old"), (new, "new")):
            results[name][side].append(timed(command(binary, side, args)))
    for name, cmd in peers:
        peer_results[name].append(timed(cmd, peer_env))

med = lambda xs, i: statistics.median(x[i] for x in xs)
print(f"medians of {runs} runs, old and new in turn, {os.cpu_count()} cores, "
      f"load {os.getloadavg()[0]:.1f}")
print(f"{'case':<38} {'old s':>8} {'new s':>8} {'new/old':>8}   {'old cpu':>8} {'new cpu':>8}")
for name, _ in cases:
    r = results[name]
    o, n = med(r["old"], 0), med(r["new"], 0)
    print(f"{name:<38} {o:8.3f} {n:8.3f} {n / o:8.2f}   {med(r['old'], 1):8.3f} "
          f"{med(r['new'], 1):8.3f}")
burn, table = results["daily burn CSV by leaf, 10000 tasks"], results["10000-task table CSV"]
print(f"{'burn CSV / table CSV of the same plan':<38} {med(burn['old'], 0) / med(table['old'], 0):8.2f} "
      f"{med(burn['new'], 0) / med(table['new'], 0):8.2f}")
for name, _ in peers:
    print(f"{name:<38} {med(peer_results[name], 0):8.3f} s (cpu {med(peer_results[name], 1):.3f} s)")
same = []
for name, args in cases:
    outs = [a for a in args if "{side}" in a]
    for a in outs:
        o, n = a.replace("{side}", "old"), a.replace("{side}", "new")
        same.append(open(o, "rb").read() == open(n, "rb").read())
print("outputs of both binaries byte for byte the same:", "yes" if all(same) else "NO")
PY
