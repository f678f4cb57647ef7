#!/usr/bin/env python3
"""Writes two plans of the same N tasks for timing the links and their analysis:

    make_links_plan.py TASKS LINKED.json DATED.json [LINKED_CALENDAR.json]

Phases of ten (a parent and nine tasks). In LINKED, the first task of every fiftieth phase
has a start and every other task waits for about three earlier tasks (links of all four
kinds, lags in d and wd, some negative); a task in twenty has a deadline. DATED holds the
same tasks with given starts and no links. LINKED_CALENDAR, when named, is LINKED over a
Monday-to-Friday calendar with 500 holidays (single days, named days and closures of 2 to 10
days over ten years). Every table shows the float columns.
"""
import datetime
import json
import random
import sys

COLUMNS = ["task", "name", "early_start", "early_finish", "late_start", "late_finish",
           "total_float", "free_float", "critical"]


def holidays():
    rng = random.Random(19)
    first = datetime.date(2025, 1, 6)
    days = []
    for k in range(500):
        day = first + datetime.timedelta(days=rng.randint(0, 3650))
        if k % 10 == 0:
            end = day + datetime.timedelta(days=rng.randint(2, 10))
            days.append({"start": day.isoformat(), "end": end.isoformat(), "name": f"Closure {k}"})
        elif k % 3 == 0:
            days.append({"date": day.isoformat(), "name": f"Holiday {k}"})
        else:
            days.append(day.isoformat())
    return days


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit("usage: make_links_plan.py TASKS LINKED.json DATED.json [LINKED_CALENDAR.json]")
    count = int(sys.argv[1])
    rng = random.Random(20)
    leaves = []  # ids in plan order
    linked_phases, dated_phases = [], []
    made = 0
    while made < count:
        phase_no = len(linked_phases) + 1
        linked = {"name": f"Phase {phase_no}", "children": []}
        dated = {"name": f"Phase {phase_no}", "children": []}
        made += 1
        for c in range(min(9, count - made)):
            made += 1
            tid = f"t{len(leaves)}"
            unit = rng.choice(["d", "wd"])
            duration = f"{rng.randint(1, 6)}{unit}"
            base = {"id": tid, "name": f"Task {phase_no}.{c + 1}", "duration": duration}
            day = len(leaves) // 40
            start = f"{2025 + day // 336:04d}-{1 + day // 28 % 12:02d}-{1 + day % 28:02d}"
            d = dict(base, start=start)
            l = dict(base)
            if not leaves or (c == 0 and phase_no % 50 == 1):
                l["start"] = start
            else:
                after = []
                for _ in range(rng.choice([2, 3, 3, 4])):
                    # Mostly recent tasks, so chains stay a few years long.
                    pred = leaves[max(0, len(leaves) - 1 - int(rng.expovariate(1 / 300)))]
                    kind = rng.choice(["FS", "FS", "SS", "FF", "SF"])
                    lag = f"{rng.randint(-2, 4)}{rng.choice(['d', 'wd'])}"
                    after.append({"task": pred, "type": kind, "lag": lag})
                l["after"] = after
            if rng.random() < 0.05:
                l["deadline"] = d["deadline"] = start
            leaves.append(tid)
            linked["children"].append(l)
            dated["children"].append(d)
        linked_phases.append(linked)
        dated_phases.append(dated)
    style = {"table_columns": COLUMNS}
    links = sum(len(t.get("after", [])) for p in linked_phases for t in p["children"])
    for path, phases in ((sys.argv[2], linked_phases), (sys.argv[3], dated_phases)):
        with open(path, "w") as out:
            json.dump({"title": "Links", "style": style, "tasks": phases}, out)
    if len(sys.argv) == 5:
        calendar = {"workdays": ["mon", "tue", "wed", "thu", "fri"], "holidays": holidays()}
        with open(sys.argv[4], "w") as out:
            json.dump({"title": "Links", "style": style, "calendar": calendar,
                       "tasks": linked_phases}, out)
    print(f"{made} tasks, {links} links", file=sys.stderr)


if __name__ == "__main__":
    main()
