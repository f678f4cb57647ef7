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
# plan, whose ratio is the burn table's cost.
#
# Peers, timed in the same rounds and set against the new binary: a Matplotlib script
# (bench/peer_chart.py) draws the 10-task chart as a PNG of the same size, and PlantUML draws
# the 1000-task plan (bench/plantuml_plan.py) as SVG and as a PNG of full size (its size limit
# raised). They are for benchmarking only and not dependencies of the project; a peer that is
# not installed is skipped. On Debian: apt-get install plantuml python3-matplotlib.
# MATPLOTLIB_PYTHON (default /usr/bin/python3, the system's Python that the package serves)
# and PLANTUML_JAR (default /usr/share/plantuml/plantuml.jar) name them elsewhere.
#
# The floor, timed in the same rounds: bench/library_floor loads the drawing libraries as the
# command does and lets fontconfig read its configuration, drawing nothing. Peer / floor is
# the most that any chart drawn through Cairo and Pango could reach against that peer.
#
# Plans come from bench/make_plan, and the floor from bench/library_floor, built in
# build-bench (Release, benchmarks on) when MAKE_PLAN and LIBRARY_FLOOR do not name them.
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
library_floor=${LIBRARY_FLOOR:-}
if [[ -z "$make_plan" || -z "$library_floor" ]]; then
    cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON \
        >/dev/null
    cmake --build "$root/build-bench" -j1 --target make_plan library_floor >/dev/null
    make_plan=${make_plan:-$root/build-bench/bench/make_plan}
    library_floor=${library_floor:-$root/build-bench/bench/library_floor}
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$make_plan" 10 "$work/plan10.json"
"$make_plan" 1000 "$work/plan1000.json"
"$make_plan" 10000 "$work/burn.json" 52
mpl_python=${MATPLOTLIB_PYTHON:-/usr/bin/python3}
if ! "$mpl_python" -c "import matplotlib" 2>/dev/null; then
    echo "Matplotlib peer skipped: no matplotlib for $mpl_python (apt-get install python3-matplotlib)"
    mpl_python=
fi
plantuml_jar=${PLANTUML_JAR:-/usr/share/plantuml/plantuml.jar}
if [[ -f "$plantuml_jar" ]] && command -v java >/dev/null; then
    python3 "$root/bench/plantuml_plan.py" "$work/plan1000.json" "$work/plan1000.puml"
else
    echo "PlantUML peer skipped: no $plantuml_jar or no java (apt-get install plantuml)"
    plantuml_jar=
fi

python3 - "$old" "$new" "$runs" "$work" "$root" "$mpl_python" "$plantuml_jar" "$library_floor" <<'PY'
import os, resource, statistics, struct, subprocess, sys, time

old, new, runs, work, root, mpl_python, plantuml_jar, library_floor = sys.argv[1:]
runs = int(runs)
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


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(cmd):
    start, start_cpu = time.perf_counter(), children_cpu()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start, children_cpu() - start_cpu


def command(binary, side, args):
    return [binary] + [a.replace("{side}", side) for a in args]


def png_size(path):
    with open(path, "rb") as f:
        return struct.unpack(">II", f.read(24)[16:24])


results = {name: {"old": [], "new": []} for name, _ in cases}
for name, args in cases:  # warm-up, and the outputs must agree
    for binary, side in ((old, "old"), (new, "new")):
        timed(command(binary, side, args))

# Peers: (name, command, the case of ours it stands beside, goal of peer / ours).
peers = []
if mpl_python:
    width, height = png_size(w("new-c10.png"))
    peers.append(("Matplotlib script, 10-task chart PNG",
                  [mpl_python, os.path.join(root, "bench/peer_chart.py"), w("plan10.json"),
                   w("peer-c10.png"), f"{width}x{height}", "150"],
                  "10-task chart PNG", 20))
if plantuml_jar:
    # PlantUML cuts images at 4096 pixels a side unless told otherwise.
    java = ["java", "-Djava.awt.headless=true", "-DPLANTUML_LIMIT_SIZE=65536", "-jar",
            plantuml_jar]
    peers.append(("PlantUML, 1000-task Gantt SVG", java + ["-tsvg", w("plan1000.puml")],
                  "1000-task chart SVG", 40))
    peers.append(("PlantUML, 1000-task Gantt PNG", java + ["-tpng", w("plan1000.puml")],
                  "1000-task chart PNG", 30))
peer_results = {name: [] for name, *_ in peers}
for name, cmd, *_ in peers:
    timed(cmd)
floor_results = []
timed([library_floor])

for _ in range(runs):
    for name, args in cases:
        for binary, side in ((old, "old"), (new, "new")):
            results[name][side].append(timed(command(binary, side, args)))
    floor_results.append(timed([library_floor]))
    for name, cmd, *_ in peers:
        peer_results[name].append(timed(cmd))

med = lambda xs, i: statistics.median(x[i] for x in xs)
print(f"medians of {runs} runs, old and new in turn, {os.cpu_count()} cores, "
      f"load {os.getloadavg()[0]:.1f}")
print(f"{'case':<38} {'old s':>8} {'new s':>8} {'new/old':>8}   {'old cpu':>8} {'new cpu':>8}")
for name, _ in cases:
    r = results[name]
    o, n = med(r["old"], 0), med(r["new"], 0)
    print(f"{name:<38} {o:8.3f} {n:8.3f} {n / o:8.2f}   {med(r['old'], 1):8.3f} "
          f"{med(r['new'], 1):8.3f}")
floor = med(floor_results, 0)
print(f"{'floor: drawing libraries, fontconfig':<38} {'':>8} {floor:8.3f} {'':>8}   {'':>8} "
      f"{med(floor_results, 1):8.3f}")
burn, table = results["daily burn CSV by leaf, 10000 tasks"], results["10000-task table CSV"]
print(f"{'burn CSV / table CSV of the same plan':<38} {med(burn['old'], 0) / med(table['old'], 0):8.2f} "
      f"{med(burn['new'], 0) / med(table['new'], 0):8.2f}   (goal <= 5)")
if peers:
    print()
    print(f"{'peer':<38} {'peer s':>8} {'cpu':>8}   {'peer/old':>8} {'peer/new':>8} "
          f"{'cpu':>8} {'p/floor':>8}   goal")
for name, _, ours, goal in peers:
    p = peer_results[name]
    t = med(p, 0)
    print(f"{name:<38} {t:8.3f} {med(p, 1):8.3f}   {t / med(results[ours]['old'], 0):8.1f} "
          f"{t / med(results[ours]['new'], 0):8.1f} {med(p, 1) / med(results[ours]['new'], 1):8.1f} "
          f"{t / floor:8.1f}   >= {goal}")
same = []
for name, args in cases:
    outs = [a for a in args if "{side}" in a]
    for a in outs:
        o, n = a.replace("{side}", "old"), a.replace("{side}", "new")
        same.append(open(o, "rb").read() == open(n, "rb").read())
print("outputs of both binaries byte for byte the same:", "yes" if all(same) else "NO")
PY
