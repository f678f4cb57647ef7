#!/usr/bin/env python3
"""growth.py QUORVANE WORK_DIR: every mode on plans of 1x, 4x and 16x the base size, and the
hostile shapes of the same sizes. Prints the CPU time and peak memory of each run and the
growth factor from one size to the next: 4 is linear, about 4.5 is n log n, 16 quadratic.
CPU time, not wall time, so that a busy machine does not read as a slow program.

Then one plan with a 10 MB task name in every mode: the peak memory of each, against the
limit of 300 MB (about thirty times the oversized text).
"""
import json
import os
import random
import resource
import subprocess
import sys

BASE = int(os.environ.get("BASE", "500"))
SIZES = (BASE, 4 * BASE, 16 * BASE)
MEMORY_LIMIT_KB = 300 * 1024


def run(cmd):
    """CPU seconds, peak resident kilobytes and success of one run of cmd (a fresh child
    each time)."""
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        os.execv(cmd[0], cmd)
    _, status, usage = os.wait4(pid, 0)
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss, os.waitstatus_to_exitcode(status) == 0


def plan(n, seed=5):
    """n tasks: phases of ten, dated, with costs."""
    rng = random.Random(seed)
    tasks = []
    for p in range((n + 9) // 10):
        children = []
        for c in range(min(9, n - 10 * p - 1)):
            day = (10 * p + c) % 300
            children.append({"name": f"Task {p + 1}.{c + 1}", "id": f"t{p}-{c}",
                             "start": f"2025-{1 + day // 28:02d}-{1 + day % 28:02d}",
                             "duration": f"{rng.randint(1, 30)}d",
                             "cost": f"${rng.randint(100, 99999):,}.{rng.randint(0, 99):02d}"})
        tasks.append({"name": f"Phase {p + 1}", "id": f"p{p}", "children": children})
    return {"title": f"{n} tasks", "style": {"table_columns": [
        "task", "name", "start", "end", {"field": "cost", "rollup": "sum", "total": True}]},
        "tasks": tasks}


def edited(data):
    """The same plan with every seventh task renamed without its id and every eleventh gone."""
    data = json.loads(json.dumps(data))
    for p, phase in enumerate(data["tasks"]):
        kept = []
        for c, child in enumerate(phase["children"]):
            k = 10 * p + c
            if k % 11 == 0:
                continue
            if k % 7 == 0:
                child.pop("id")
                child["name"] += " (renamed)"
            kept.append(child)
        phase["children"] = kept
    return data


def write(path, data):
    with open(path, "w", encoding="utf-8") as out:
        json.dump(data, out)
    return path


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: growth.py QUORVANE WORK_DIR")
    q, work = sys.argv[1], sys.argv[2]
    files = {}
    for n in SIZES:
        p = write(f"{work}/plan{n}.json", plan(n))
        a = write(f"{work}/actual{n}.json", edited(plan(n)))
        # Hostile shapes: one repeated name against the name and another alternating; many
        # tasks of one name with distinct ids against the same plus as many more.
        rep = write(f"{work}/rep{n}.json", {"tasks": [
            {"name": "A", "start": "2024-01-01"} for _ in range(n)]})
        alt = write(f"{work}/alt{n}.json", {"tasks": [
            {"name": "AB"[i % 2], "start": "2024-01-01"} for i in range(2 * n)]})
        same = write(f"{work}/same{n}.json", {"tasks": [
            {"name": "X", "id": i, "start": "2024-01-01"} for i in range(n)]})
        more = write(f"{work}/more{n}.json", {"tasks": [
            {"name": "X", "id": i, "start": "2024-01-01"} for i in range(2 * n)]})
        files[n] = (p, a, rep, alt, same, more)
    modes = {
        "chart png": lambda f: [f[0], f"{work}/out.png", "--dpi", "50"],
        "table png": lambda f: ["-t", f[0], f"{work}/out.png", "--dpi", "50"],
        "table csv": lambda f: ["-t", f[0], f"{work}/out.csv"],
        "burn chart png": lambda f: ["--burn", f[0], f"{work}/out.png", "--burn-period",
                                     "week", "--dpi", "50"],
        "burn table csv": lambda f: ["--burn-table", f[0], f"{work}/out.csv",
                                     "--burn-period", "day", "--burn-group", "leaf"],
        "compare csv": lambda f: ["-t", f[0], f"{work}/out.csv", "--compare", f[1]],
        "compare png": lambda f: [f[0], f"{work}/out.png", "--compare", f[1], "--dpi", "50"],
        "check": lambda f: ["--check", f[0], "--compare", f[1]],
        "compare csv, repeated key": lambda f: ["-t", f[2], f"{work}/out.csv", "--compare", f[3]],
        "check, one name": lambda f: ["--check", f[4], "--compare", f[5]],
    }
    print(f"{'mode':<28}" + "".join(f"{f'{n} tasks':>22}" for n in SIZES) + "   growth")
    for name, args in modes.items():
        cells, times = [], []
        for n in SIZES:
            cpu, rss, ok = run([q] + args(files[n]))
            if not ok:
                sys.exit(f"failed: {name}, {n} tasks")
            times.append(max(cpu, 1e-3))
            cells.append(f"{cpu:8.3f} s {rss / 1024:6.0f} MB")
        growth = "  ".join(f"x{b / a:4.1f}" for a, b in zip(times, times[1:]))
        print(f"{name:<28}" + "".join(f"{c:>22}" for c in cells) + f"   {growth}")

    big = write(f"{work}/big.json", {"tasks": [
        {"name": "N" * (10 << 20), "cost": 100, "start": "2024-01-01", "end": "2024-02-01"},
        {"name": "B", "cost": 50, "start": "2024-01-05", "end": "2024-03-01"}]})
    print(f"\n10 MB task name, peak memory (limit {MEMORY_LIMIT_KB // 1024} MB):")
    for name, args in [
        ("chart png", [big, f"{work}/out.png"]),
        ("chart pdf", [big, f"{work}/out.pdf"]),
        ("table png", ["-t", big, f"{work}/out.png"]),
        ("table csv", ["-t", big, f"{work}/out.csv"]),
        ("burn chart png", ["--burn", big, f"{work}/out.png"]),
        ("burn table png", ["--burn-table", big, f"{work}/out.png"]),
        ("burn table csv", ["--burn-table", big, f"{work}/out.csv"]),
        ("compare png", [big, f"{work}/out.png", "--compare", big]),
        ("compare table png", ["-t", big, f"{work}/out.png", "--compare", big]),
        ("check", ["--check", big, "--compare", big]),
    ]:
        cpu, rss, ok = run([q] + args)
        verdict = "ok" if rss <= MEMORY_LIMIT_KB else "OVER"
        failed = "" if ok else "  (the run failed: a one-line message, no output)"
        print(f"{name:<28}{rss / 1024:8.0f} MB {cpu:8.2f} s   {verdict}{failed}")


if __name__ == "__main__":
    main()
