#!/usr/bin/env python3
"""Measures the peers on a folder of tables that make_tables.py wrote and
writes its peers.tsv, the file bench/torv_quality reads beside the tables:
stratified 10-fold cross-validation, the mean of fold seeds 1 to 3, in
percent, of Weka's JRip, J48 and PART (default options, package weka) and
scikit-learn's CART and random forest (package python3-sklearn), and the
size of the Weka models built on the whole table.

Usage: peers.py FOLDER [--jobs N]
"""
import argparse
import csv
import os
import re
import subprocess
from concurrent.futures import ThreadPoolExecutor

import numpy as np
from sklearn.ensemble import RandomForestClassifier
from sklearn.model_selection import StratifiedKFold, cross_val_predict
from sklearn.tree import DecisionTreeClassifier

WEKA_JAR = "/usr/share/java/weka.jar"
WEKA = {"JRip": ("weka.classifiers.rules.JRip", r"Number of Rules\s*:\s*(\d+)"),
        "J48": ("weka.classifiers.trees.J48", r"Number of Leaves\s*:\s*(\d+)"),
        "PART": ("weka.classifiers.rules.PART", r"Number of Rules\s*:\s*(\d+)")}
SEEDS = (1, 2, 3)


def weka(learner, arff, seed):
    """The cross-validated accuracy and the size of the whole table's model."""
    cls, size_pattern = WEKA[learner]
    out = subprocess.run(["java", "-Xmx2g", "-cp", WEKA_JAR, cls, "-t", arff, "-x", "10", "-s", str(seed)],
                         check=True, capture_output=True, text=True).stdout
    cv = out[out.index("=== Stratified cross-validation ==="):]
    accuracy = float(re.search(r"Correctly Classified Instances\s+\d+\s+([\d.]+)\s*%", cv).group(1))
    return accuracy, int(re.search(size_pattern, out).group(1))


def sklearn_accuracy(make, x, y, seed):
    folds = StratifiedKFold(10, shuffle=True, random_state=seed)
    return 100.0 * np.mean(cross_val_predict(make(seed), x, y, cv=folds) == y)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    with open(os.path.join(args.folder, "tables.tsv")) as f:
        tables = list(csv.DictReader(f, delimiter="\t"))

    def measure(t):
        name = t["table"]
        arff = os.path.join(args.folder, name[:-4] + ".arff")
        data = np.loadtxt(os.path.join(args.folder, name), ndmin=2)
        column = int(t["class_column"]) - 1
        y = data[:, column].astype(int)
        x = np.delete(data, column, axis=1)
        row = dict(t)
        for learner in WEKA:
            runs = [weka(learner, arff, s) for s in SEEDS]
            row[learner + "_pct"] = f"{np.mean([a for a, _ in runs]):.1f}"
            row[learner + ("_leaves" if learner == "J48" else "_rules")] = str(runs[0][1])
        row["CART_pct"] = f"{np.mean([sklearn_accuracy(lambda s: DecisionTreeClassifier(random_state=s), x, y, s) for s in SEEDS]):.1f}"
        row["RF_pct"] = f"{np.mean([sklearn_accuracy(lambda s: RandomForestClassifier(n_estimators=100, random_state=s, n_jobs=1), x, y, s) for s in SEEDS]):.1f}"
        print(name, row["JRip_pct"], row["RF_pct"], flush=True)
        return row

    with ThreadPoolExecutor(args.jobs) as pool:
        rows = list(pool.map(measure, tables))
    columns = ["table", "rows", "columns", "class_column", "classes", "majority_pct", "JRip_pct", "J48_pct", "PART_pct",
               "CART_pct", "RF_pct", "JRip_rules", "J48_leaves", "PART_rules"]
    with open(os.path.join(args.folder, "peers.tsv"), "w") as f:
        f.write("\t".join(columns) + "\n")
        for row in rows:
            f.write("\t".join(row[c] for c in columns) + "\n")


if __name__ == "__main__":
    main()
