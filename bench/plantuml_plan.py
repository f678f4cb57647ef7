#!/usr/bin/env python3
"""Writes a benchmark plan (bench/make_plan) as a PlantUML Gantt chart: the same rows in the
same order, each phase a bar from its first package's start to its milestone, packages with
their dates or, when they wait for a milestone, started at its end (PlantUML schedules them
and draws the link), milestones on their dates. The scale is weekly: the plan's ticks are
years and quarters, and Debian's PlantUML (1.2020) has no coarser scale than weeks.

    plantuml_plan.py PLAN.json OUT.puml
"""
import json
import sys


def main():
    plan = json.load(open(sys.argv[1]))
    milestones = {}
    lines = ["@startgantt", "printscale weekly", "Project starts 2024-01-01"]

    def label(task):
        # PlantUML ends a name at its first "]".
        return task["name"].replace("]", ")")

    def walk(tasks):
        for task in tasks:
            key = task["id"]
            head = f"[{label(task)}] as [{key}]"
            children = task.get("children", [])
            if children:
                first, last = children[0], children[-1]
                # A package that waits for a milestone starts on its date.
                start = first.get("start") or milestones[first["not_before"]]
                lines.append(f"{head} starts {start}")
                lines.append(f"[{key}] ends {last.get('date', last.get('end'))}")
            elif task.get("milestone"):
                milestones[key] = task["date"]
                lines.append(f"{head} happens {task['date']}")
            elif "start" in task:
                lines.append(f"{head} starts {task['start']} and ends {task['end']}")
            else:
                days = int(task["duration"].rstrip("d"))
                lines.append(f"{head} starts at [{task['not_before']}]'s end")
                lines.append(f"[{key}] lasts {days} days")
            walk(children)

    walk(plan["tasks"])
    lines.append("@endgantt")
    with open(sys.argv[2], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
