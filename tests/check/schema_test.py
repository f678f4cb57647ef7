#!/usr/bin/env python3
"""Validates the example plans and a set of broken plans against schema/plan.schema.json.

    schema_test.py SCHEMA EXAMPLES_DIR

Every example must be valid; every broken plan must be rejected at the path given beside it.
"""
import glob
import json
import os
import sys

import jsonschema

# (what is wrong, plan, JSON path of the error)
BROKEN = [
    ("top level not an object", [], []),
    ("tasks not an array", {"tasks": {"name": "A"}}, ["tasks"]),
    ("task neither text nor object", {"tasks": [5]}, ["tasks", 0]),
    ("date not a text", {"tasks": [{"name": "A", "start": 20240101}]}, ["tasks", 0, "start"]),
    ("null start fails the reader", {"tasks": [{"name": "A", "start": None}]},
     ["tasks", 0, "start"]),
    ("duration grammar", {"tasks": [{"name": "A", "duration": "1.5w"}]},
     ["tasks", 0, "duration"]),
    ("duration combination", {"tasks": [{"name": "A", "duration": "1w2d"}]},
     ["tasks", 0, "duration"]),
    ("child not a task", {"tasks": [{"name": "A", "children": [True]}]},
     ["tasks", 0, "children", 0]),
    ("unknown style key", {"style": {"bar_heigth": 0.4}}, ["style"]),
    ("tick unit", {"style": {"major_tick": "wek"}}, ["style", "major_tick"]),
    ("tick unit near auto", {"style": {"minor_tick": "automatic"}}, ["style", "minor_tick"]),
    ("tick position", {"style": {"tick_position": "left"}}, ["style", "tick_position"]),
    ("width not a number", {"style": {"width": "14"}}, ["style", "width"]),
    ("column without field", {"style": {"table_columns": [{"title": "Cost"}]}},
     ["style", "table_columns", 0]),
    ("column rollup", {"style": {"table_columns": [{"field": "cost", "rollup": "Sum"}]}},
     ["style", "table_columns", 0]),
    ("column total level", {"style": {"table_columns": [{"field": "cost", "total_level": -1}]}},
     ["style", "table_columns", 0]),
    ("column entry a number", {"style": {"table_columns": [5]}}, ["style", "table_columns", 0]),
    ("arrow without to", {"arrows": [{"from": "a"}]}, ["arrows", 0]),
    ("arrow id an object", {"arrows": [{"from": {}, "to": "b"}]}, ["arrows", 0, "from"]),
    ("calendar not an object", {"calendar": ["mon"]}, ["calendar"]),
    ("unknown calendar key", {"calendar": {"workday": ["mon"]}}, ["calendar"]),
    ("day name in full", {"calendar": {"workdays": ["monday"]}}, ["calendar", "workdays", 0]),
    ("no working day", {"calendar": {"workdays": []}}, ["calendar", "workdays"]),
    ("holiday range without end", {"calendar": {"holidays": [{"start": "2025-12-24"}]}},
     ["calendar", "holidays", 0]),
    ("holiday a number", {"calendar": {"holidays": [20251225]}}, ["calendar", "holidays", 0]),
    ("shade a text", {"calendar": {"shade": "yes"}}, ["calendar", "shade"]),
    ("working-day unit misspelt", {"tasks": [{"name": "A", "duration": "5wds"}]},
     ["tasks", 0, "duration"]),
    ("after not a list", {"tasks": [{"name": "A", "after": "b"}]}, ["tasks", 0, "after"]),
    ("link type", {"tasks": [{"name": "A", "after": [{"task": "b", "type": "XS"}]}]},
     ["tasks", 0, "after", 0]),
    ("link lag", {"tasks": [{"name": "A", "after": [{"task": "b", "lag": "2x"}]}]},
     ["tasks", 0, "after", 0]),
    ("link without task", {"tasks": [{"name": "A", "after": [{"type": "FS"}]}]},
     ["tasks", 0, "after", 0]),
    ("deadline not a text", {"tasks": [{"name": "A", "deadline": 5}]}, ["tasks", 0, "deadline"]),
    ("critical path not a boolean", {"style": {"critical_path": "yes"}}, ["style", "critical_path"]),
    ("progress above 100", {"tasks": [{"name": "A", "progress": 140}]}, ["tasks", 0, "progress"]),
    ("progress a word", {"tasks": [{"name": "A", "progress": "half"}]}, ["tasks", 0, "progress"]),
    ("status date a number", {"status_date": 20250314}, ["status_date"]),
    ("bar label not a text", {"style": {"bar_labels": ["owner", 3]}}, ["style", "bar_labels", 1]),
    ("colour by a list", {"style": {"color_by": ["owner"]}}, ["style", "color_by"]),
]

# Plans the reader accepts that must stay valid: the forms docs/plan-language.md documents.
VALID = [
    {"$schema": "plan.schema.json", "tasks": ["Design"]},
    {"tasks": [{"name": "A", "duration": 14}, {"name": "B", "duration": " 2 Weeks "},
               {"name": "C", "duration": "3M", "id": 7, "cost": "$1,200", "owner": "Ann"}]},
    {"style": {"major_tick": " Months ", "minor_tick": None, "tick_position": "BOTH",
               "table_columns": ["name", {"field": "cost", "rollup": True, "total": True,
                                          "total_level": 0, "display_factor": "0.001"}]}},
    {"arrows": [{"from": 1, "to": "b", "color": "red", "label": "after"}]},
    {"style": {"major_tick": "auto", "minor_tick": " Auto "}},
    {"calendar": {"workdays": ["MON", "Tue", "wed"], "shade": False, "holidays_file": "uk.ics",
                  "holidays": ["2025-12-25", {"date": "2025-12-26", "name": "Boxing Day"},
                               {"start": "2025-12-24", "end": "2026-01-02", "name": "Closure"}]},
     "tasks": [{"name": "A", "duration": "5wd"}, {"name": "B", "duration": " 2 WorkDays "},
               {"name": "C", "duration": "1 workday"}]},
    {"tasks": [{"id": 1, "name": "A", "start": "2025-01-06", "duration": 3},
               {"name": "B", "after": [1, {"task": 1, "type": "ss", "lag": "-2 wd"},
                                       {"task": 1, "type": " FF ", "lag": 3}],
                "deadline": "2025-02-01"}],
     "style": {"draw_links": True, "critical_path": False, "critical_color": "red"}},
    {"status_date": "today",
     "tasks": [{"name": "A", "progress": 40}, {"name": "B", "progress": " 12.5 % "},
               {"name": "C", "progress": None}],
     "style": {"color_by": "owner", "bar_labels": ["owner", "finish"], "show_progress": True,
               "progress_color": "#333333"}},
]


def error_paths(errors):
    """The paths of the errors and of the errors inside them (the branches of an anyOf)."""
    paths = []
    for error in errors:
        paths.append(list(error.absolute_path))
        paths.extend(error_paths(error.context or []))
    return paths


def main():
    schema_path, examples = sys.argv[1], sys.argv[2]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = []

    paths = sorted(glob.glob(os.path.join(examples, "*.json")))
    if not paths:
        failures.append(f"no example plans in {examples}")
    for path in paths:
        with open(path, encoding="utf-8") as f:
            plan = json.load(f)
        for error in validator.iter_errors(plan):
            failures.append(f"{os.path.basename(path)}: {list(error.absolute_path)}: "
                            f"{error.message}")
    for plan in VALID:
        for error in validator.iter_errors(plan):
            failures.append(f"valid plan {plan}: {error.message}")
    for what, plan, where in BROKEN:
        errors = list(validator.iter_errors(plan))
        if not errors:
            failures.append(f"{what}: accepted")
        elif where not in error_paths(errors):
            failures.append(f"{what}: errors at {error_paths(errors)}, expected {where}")
    for line in failures:
        print(line)
    print(f"{len(paths)} examples, {len(VALID)} valid and {len(BROKEN)} broken plans; "
          f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
