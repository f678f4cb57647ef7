#!/usr/bin/env python3
"""Holds docs/plan-language.md and schema/plan.schema.json to the same keys.

    plan_language_test.py SCHEMA DOC

Every object of the schema that lists its properties (the top level, a task, a link, the
style, a table column, an arrow, the calendar, a holiday) must have one table in the page
whose "Key" or "Member" column names exactly those keys, and every such table of the page
must match one of them.
"""
import json
import re
import sys


def schema_key_sets(node, found):
    if isinstance(node, dict):
        if "properties" in node:
            found.append(frozenset(node["properties"]))
        for value in node.values():
            schema_key_sets(value, found)
    elif isinstance(node, list):
        for value in node:
            schema_key_sets(value, found)
    return found


def doc_key_tables(text):
    """The first-column keys of every table headed "Key" or "Member", outside code blocks."""
    tables = []
    current = None
    fenced = False
    for line in text.splitlines():
        if line.startswith("```"):
            fenced = not fenced
        if fenced or not line.startswith("|"):
            current = None
            continue
        first = line.split("|")[1].strip()
        if current is None:
            if first in ("Key", "Member"):
                current = set()
                tables.append(current)
            continue
        if set(first) <= set("-: "):
            continue
        current.update(re.findall(r"`([^`]+)`", first))
    return [frozenset(t) for t in tables]


def main():
    schema = json.load(open(sys.argv[1], encoding="utf-8"))
    text = open(sys.argv[2], encoding="utf-8").read()
    wanted = schema_key_sets(schema, [])
    documented = doc_key_tables(text)
    failures = []
    for keys in wanted:
        if keys not in documented:
            near = max(documented, key=lambda d: len(d & keys), default=frozenset())
            failures.append(
                "schema object %s has no table in the page (closest table lacks %s, adds %s)"
                % (sorted(keys), sorted(keys - near), sorted(near - keys)))
    for keys in documented:
        if keys not in wanted:
            failures.append("page table %s matches no schema object" % sorted(keys))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
