#!/usr/bin/env python3
"""Checks the bounds of torv's JSON model with a reader of its own.

For each case torv builds a model with --model; this script reads the table
and the JSON itself and evaluates every term's factors on every row: a term
must cover exactly its listed rows among the target rows, and no non-target
row. Nothing of the program's own code is used for the check.

usage: check_model_bounds.py TORV EXAMPLES_DIR
"""
import json
import os
import re
import subprocess
import sys
import tempfile

# (table, target column, value, inverse, mask, names for a header line or None)
CASES = [
    ("iris.txt", 5, "0", False, "", None),
    ("iris.txt", 5, "1", False, "", None),
    ("iris.txt", 5, "2", False, "3", None),
    ("iris.txt", 5, "1", True, "", None),
    ("biopsy.txt", 10, "1", False, "1", None),
    ("biopsy.txt", 10, "1", True, "", None),
    ("pima.txt", 8, "1", False, "", ["pregnant", "glucose", "pressure", "triceps", "insulin", "mass", "pedigree", "age"]),
]


def read_rows(path):
    rows = []
    with open(path, encoding="ascii") as table:
        for line in table:
            fields = [f for f in re.split(r"[ ,;\t]+", line.strip()) if f]
            rows.append([float(f) for f in fields])
    return rows


def admits(factor, value):
    above = value >= factor["lower"] if factor["lower_inclusive"] else value > factor["lower"]
    below = value <= factor["upper"] if factor["upper_inclusive"] else value < factor["upper"]
    return above and below


def check(torv, examples, case, work):
    name, target, value, inverse, mask, names = case
    rows = read_rows(os.path.join(examples, name))
    table = os.path.join(work, "table.txt")
    with open(os.path.join(examples, name), encoding="ascii") as source, open(table, "w", encoding="ascii") as copy:
        if names:
            copy.write(",".join(names) + "\n")
        copy.write(source.read())
    model_path = os.path.join(work, "model.json")
    args = [torv, table, "--value", value, "--model", model_path, "--out", work]
    if names:
        args += ["--header", "--target", names[target - 1]]
        if mask:
            args += ["--mask", ",".join(names[int(c) - 1] for c in mask.split(","))]
    else:
        args += ["--target", str(target)] + (["--mask", mask] if mask else [])
    if inverse:
        args.append("--inverse")
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(model_path, encoding="utf-8") as file:
        model = json.load(file)

    faults = []
    if model["table"]["rows"] != len(rows):
        faults.append(f"{model['table']['rows']} rows in the model, {len(rows)} in the table")
    number = float(value)
    is_target = [(row[target - 1] != number) if inverse else (row[target - 1] == number) for row in rows]
    if model["counts"]["target_rows"] != sum(is_target):
        faults.append("target_rows differs from the table")
    if not model["terms"]:
        faults.append("no terms")
    for term in model["terms"]:
        covered = {i + 1 for i, row in enumerate(rows) if all(admits(f, row[f["column"] - 1]) for f in term["factors"])}
        targets = {r for r in covered if is_target[r - 1]}
        others = sorted(r for r in covered if not is_target[r - 1])
        if targets != set(term["rows"]):
            faults.append(f"term {term['number']} covers target rows {sorted(targets)}, lists {term['rows']}")
        if others:
            faults.append(f"term {term['number']} covers non-target rows {others[:10]}")
        if names and any(f["name"] != names[f["column"] - 1] for f in term["factors"]):
            faults.append(f"term {term['number']} names a factor wrongly")
    return faults


def main():
    torv, examples = sys.argv[1], sys.argv[2]
    failed = False
    for case in CASES:
        with tempfile.TemporaryDirectory() as work:
            faults = check(torv, examples, case, work)
        label = f"{case[0]} X{case[1]}={case[2]}{' inverse' if case[3] else ''}{' mask ' + case[4] if case[4] else ''}"
        print(("FAIL " if faults else "ok   ") + label)
        for fault in faults:
            print("     " + fault)
        failed = failed or bool(faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
