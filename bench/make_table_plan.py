#!/usr/bin/env python3
"""Writes a plan of N tasks for timing the task table.

Top-level phases of ten tasks each (the phase and nine children, every fifth child a
milestone), with descriptions long enough to wrap, owners, costs written as "$1,234.50"
and hours. The table has a rolled-up cost column and totals.

    make_table_plan.py TASKS OUTPUT.json
"""
import json
import random
import sys

WORDS = ("site survey design review tender contract works frame roof services fit out "
         "commissioning handover training budget approval drawings structural civil").split()


def description(rng):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 14))).capitalize()


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_table_plan.py TASKS OUTPUT.json")
    count = int(sys.argv[1])
    rng = random.Random(5)
    tasks = []
    made = 0
    day = 0
    while made < count:
        phase = {"name": f"Phase {len(tasks) + 1}", "description": description(rng),
                 "owner": "PMO", "children": []}
        made += 1
        for c in range(min(9, count - made)):
            start = f"2025-{1 + day // 28 % 12:02d}-{1 + day % 28:02d}"
            day += 1
            child = {"name": f"Task {len(tasks) + 1}.{c + 1}", "description": description(rng),
                     "owner": rng.choice(["Contractor", "Architects", "QS", "Board"]),
                     "start": start}
            if c % 5 == 4:
                child["milestone"] = True
            else:
                child["duration"] = f"{rng.randint(1, 30)}d"
                child["cost"] = f"${rng.randint(100, 999999):,}.{rng.randint(0, 99):02d}"
                child["hours"] = rng.randint(1, 400)
            phase["children"].append(child)
            made += 1
        tasks.append(phase)
    plan = {
        "title": f"Benchmark plan of {count} tasks",
        "style": {
            "table_columns": [
                "task", "name", "description", "owner",
                {"field": "cost", "title": "Cost", "rollup": "sum", "total": True},
                {"field": "hours", "title": "Hours", "total": True},
            ]
        },
        "tasks": tasks,
    }
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        json.dump(plan, out, indent=1)


if __name__ == "__main__":
    main()
