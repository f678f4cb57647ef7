#!/usr/bin/env python3
"""Writes two plans of N tasks for timing the working calendar: one whose durations are all
in working days over a Monday-to-Friday calendar with 500 holidays, and the same plan with
the same counts in calendar days and no calendar.

Top-level phases of ten tasks each (the phase and nine children); the first child of a phase
has a start, each later child waits for the one before it (not_before), so durations are
applied both from starts and along chains. Costs are written as amounts for the table.

    make_calendar_plan.py TASKS WORKDAYS.json CALENDAR_DAYS.json
"""
import datetime
import json
import random
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make_calendar_plan.py TASKS WORKDAYS.json CALENDAR_DAYS.json")
    count = int(sys.argv[1])
    rng = random.Random(19)
    first = datetime.date(2025, 1, 6)
    holidays = []
    for k in range(500):
        day = first + datetime.timedelta(days=rng.randint(0, 3650))
        if k % 10 == 0:
            end = day + datetime.timedelta(days=rng.randint(2, 10))
            holidays.append({"start": day.isoformat(), "end": end.isoformat(),
                             "name": f"Closure {k}"})
        elif k % 3 == 0:
            holidays.append({"date": day.isoformat(), "name": f"Holiday {k}"})
        else:
            holidays.append(day.isoformat())

    def plan(unit):
        tasks = []
        made = 0
        phase = 0
        while made < count:
            start = first + datetime.timedelta(days=phase * 7 % 3000)
            children = []
            for c in range(min(9, count - made - 1)):
                task = {"name": f"Task {phase}.{c + 1}", "id": f"t{phase}.{c}",
                        "duration": f"{rng.randint(1, 15)}{unit}", "cost": rng.randint(1, 90) * 100}
                if c == 0:
                    task["start"] = start.isoformat()
                else:
                    task["not_before"] = f"t{phase}.{c - 1}"
                children.append(task)
            tasks.append({"name": f"Phase {phase + 1}", "children": children})
            made += 1 + len(children)
            phase += 1
        return tasks

    state = rng.getstate()
    workdays = {"title": "Working days", "calendar": {
        "workdays": ["mon", "tue", "wed", "thu", "fri"], "holidays": holidays},
        "style": {"table_columns": ["task", "name", "effective_start", "effective_end",
                                    "working_days", {"field": "cost", "rollup": "sum"}]},
        "tasks": plan("wd")}
    rng.setstate(state)  # the same counts in calendar days
    calendar_days = {"title": "Calendar days", "style": workdays["style"], "tasks": plan("d")}
    for path, data in ((sys.argv[2], workdays), (sys.argv[3], calendar_days)):
        with open(path, "w", encoding="utf-8") as f:
            json.dump(data, f)


if __name__ == "__main__":
    main()
