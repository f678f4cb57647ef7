#!/usr/bin/python3
"""The peer of the small-chart benchmark: draws a benchmark plan (bench/make_plan) as a Gantt
chart with Matplotlib, as a script written for the job would: the title; one row a task with
its outline number and name, phases in bold, rows shaded in turn; a bar from start to end,
a phase's bar over its packages, a diamond for a milestone; a date axis at the top with a
major tick a year and a minor one a quarter, a grid line at each year; a PNG of the given
size in pixels at the given resolution (those of quorvane's chart of the same plan).

    peer_chart.py PLAN.json OUT.png WIDTHxHEIGHT [DPI]      (DPI: 150 by default)

Matplotlib is a peer for benchmarking only (Debian: apt-get install python3-matplotlib); it
runs under the system's Python, not a virtual environment's.
"""
import datetime
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.dates as mdates  # noqa: E402
from matplotlib.backends.backend_agg import FigureCanvasAgg  # noqa: E402
from matplotlib.figure import Figure  # noqa: E402
from matplotlib.transforms import blended_transform_factory  # noqa: E402

BAR = "#5882c8"
MILESTONE = "#ffd700"
SHADE = "#f4f4f4"
GRID = "#d9d9d9"


def day(text):
    return datetime.date.fromisoformat(text)


def rows_of(plan):
    """(number, name, depth, start, end, milestone) in the order of the plan; a task that
    waits for a milestone starts on its date and lasts its duration in days."""
    rows, dates = [], {}

    def walk(tasks, prefix, depth):
        for index, task in enumerate(tasks, 1):
            number = f"{prefix}{index}"
            row = [number + ("." if depth == 0 else ""), task["name"], depth, None, None,
                   bool(task.get("milestone"))]
            rows.append(row)
            children = task.get("children", [])
            if children:
                walk(children, number + ".", depth + 1)
                spans = [dates[c["id"]] for c in children]
                start, end = min(s for s, _ in spans), max(e for _, e in spans)
            elif row[5]:
                start = end = day(task["date"])
            elif "start" in task:
                start, end = day(task["start"]), day(task["end"])
            else:
                start = dates[task["not_before"]][1]
                end = start + datetime.timedelta(days=int(task["duration"].rstrip("d")))
            row[3], row[4] = start, end
            dates[task.get("id", number)] = (start, end)

    walk(plan["tasks"], "", 0)
    return rows


def quarter_start(d):
    return datetime.date(d.year, 3 * ((d.month - 1) // 3) + 1, 1)


def main():
    plan = json.load(open(sys.argv[1]))
    width, height = (int(v) for v in sys.argv[3].split("x"))
    dpi = float(sys.argv[4]) if len(sys.argv) > 4 else 150.0
    rows = rows_of(plan)

    figure = Figure(figsize=(width / dpi, height / dpi), dpi=dpi)
    FigureCanvasAgg(figure)
    figure.text(0.5, 1 - 26 / height, plan.get("title", ""), ha="center", va="center",
                fontsize=12, fontweight="bold")
    top = 1 - 90 / height
    axes = figure.add_axes([0.36, 0, 0.635, top])

    # Whole quarters around the plan, and half a year more on each side.
    first = quarter_start(min(r[3] for r in rows)) - datetime.timedelta(days=182)
    last = quarter_start(max(r[4] for r in rows)) + datetime.timedelta(days=182)
    axes.set_xlim(mdates.date2num(first), mdates.date2num(last))
    axes.set_ylim(len(rows) - 0.5, -0.5)

    labels = blended_transform_factory(figure.transFigure, axes.transData)
    for y, (number, name, depth, start, end, milestone) in enumerate(rows):
        if y % 2:
            axes.axhspan(y - 0.5, y + 0.5, color=SHADE, lw=0)
        weight = "bold" if depth == 0 else "normal"
        x = 0.018 + 0.02 * depth
        axes.text(x, y, number, transform=labels, va="center", fontsize=9.5, fontweight=weight)
        axes.text(x + 0.027, y, name, transform=labels, va="center", fontsize=9.5,
                  fontweight=weight)
        s, e = mdates.date2num(start), mdates.date2num(end)
        if milestone:
            axes.plot([s], [y], marker="D", markersize=10, color=MILESTONE, lw=0)
        else:
            axes.barh(y, e - s, left=s, height=0.55, color=BAR, lw=0)

    axes.xaxis.set_major_locator(mdates.YearLocator())
    axes.xaxis.set_minor_locator(mdates.MonthLocator(bymonth=(1, 4, 7, 10)))
    axes.xaxis.set_major_formatter(mdates.DateFormatter("%Y"))
    axes.xaxis.tick_top()
    axes.tick_params(axis="x", which="major", labelsize=9.5, length=4)
    axes.tick_params(axis="x", which="minor", length=2)
    axes.grid(axis="x", which="major", color=GRID, lw=1.5)
    axes.set_axisbelow(True)
    axes.set_yticks([])
    for side in ("left", "right", "bottom"):
        axes.spines[side].set_visible(False)
    axes.spines["top"].set_color(GRID)

    figure.savefig(sys.argv[2], dpi=dpi)


if __name__ == "__main__":
    main()
