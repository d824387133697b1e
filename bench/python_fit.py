#!/usr/bin/python3
"""Fit time of the Python package against the batch command, side by side.

On generated tables of 10,000 rows × 200 columns (the last the target,
0 or 1): the whole torv process (reading the table, the run, its three
files) against the estimator's fit in process (the table already an array),
and the copy the binding makes alone. Medians of --runs.

    PYTHONPATH=build-bench/python bench/python_fit.py --torv build-bench/cli/torv
"""

import argparse
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np

from torv import TorvClassifier, TorvModel


def side_by_side(calls, runs):
    """Medians of the calls, run in turn so that both see the same load."""
    times = [[] for _ in calls]
    for _ in range(runs):
        for call, taken in zip(calls, times):
            start = time.perf_counter()
            call()
            taken.append(time.perf_counter() - start)
    return [statistics.median(taken) for taken in times]


def refused(table):
    """The binding's copy, the core's check and load, and a run the check
    refuses (no target value): what a fit costs before its search."""
    try:
        TorvModel(target=199, value="").fit(table)
    except ValueError:
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--torv", required=True)
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    rng = np.random.default_rng(1)
    shapes = {"levels4": 4, "levels1000": 1000}
    print("| table | what | torv (whole process) | Python (in process) | ratio |")
    print("|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as folder:
        for name, levels in shapes.items():
            table = np.column_stack([rng.integers(0, levels, (10000, 199)), rng.integers(0, 2, 10000)]).astype(float)
            path = Path(folder) / f"{name}.txt"
            np.savetxt(path, table, fmt="%d")
            X, y = table[:, :-1], table[:, -1]

            def batch(*options):
                run = ["--list"] if options == ("--list",) else ["--target", "200", "--out", folder, *options]
                return lambda: subprocess.run([args.torv, path, *run], check=True, stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL)

            rows = [
                ("the table in memory only (`--list`; a refused run)", batch("--list"), lambda: refused(table)),
                ("one exact model (`--value 1`)", batch("--value", "1"),
                 lambda: TorvModel(target=199, value=1).fit(table)),
                ("class models (`--all-values`)", batch("--all-values"), lambda: TorvClassifier().fit(X, y)),
                ("class models, tuned (`--all-values --tune`)", batch("--all-values", "--tune"),
                 lambda: TorvClassifier(tune=True).fit(X, y)),
            ]
            for what, command, fit in rows:
                runs = max(1, args.runs // 3) if "tune" in what else args.runs
                t_batch, t_python = side_by_side([command, fit], runs)
                print(f"| {name} | {what} | {t_batch * 1000:.0f} ms | {t_python * 1000:.0f} ms | "
                      f"{t_python / t_batch:.2f} |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
