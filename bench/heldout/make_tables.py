#!/usr/bin/env python3
"""Writes the held-out tables: real tables from Debian packages that the
development set does not hold, as TORV tables (NAME.txt, the class in the
last column) with ARFF twins (NAME.arff) for Weka, and tables.tsv listing
them. They check that what the development set shows holds on tables no
means was chosen on: never tune anything to them.

Needs the Debian packages r-base-core, r-cran-mlbench, r-cran-mass and weka
(its examples). Usage: make_tables.py OUT_FOLDER
"""
import csv
import os
import subprocess
import sys
import tempfile

WEKA = "/usr/share/doc/weka/examples"

# Each R table: the expression of its data frame and its class column. Every
# other column is a feature; factors become their level numbers from 0, a
# missing value of a factor a level of its own (HouseVotes84: did not vote).
R_TABLES = [
    ("mlb_vowel", "mlbench", "Vowel", "Class", ""),
    ("mlb_dna", "mlbench", "DNA", "Class", ""),
    ("mlb_ionosphere", "mlbench", "Ionosphere", "Class", ""),
    ("mlb_zoo", "mlbench", "Zoo", "type", ""),
    # Every fourth row: 5,000 rows of 26 classes.
    ("mlb_letter", "mlbench", "LetterRecognition", "lettr", "d <- d[seq(1, nrow(d), by = 4), ]"),
    ("mlb_housevotes", "mlbench", "HouseVotes84", "Class", ""),
    # The rows without missing values.
    ("mlb_soybean", "mlbench", "Soybean", "Class", "d <- d[complete.cases(d), ]; d$Class <- droplevels(d$Class)"),
    ("mass_birthwt", "MASS", "birthwt", "low", "d$bwt <- NULL"),
    ("mass_cats", "MASS", "cats", "Sex", ""),
    ("r_chickwts", "datasets", "chickwts", "feed", ""),
]

R_CODE = r"""
args <- commandArgs(TRUE)
out <- args[1]; pkg <- args[2]; name <- args[3]; cls <- args[4]; prep <- args[5]
suppressMessages(library(pkg, character.only = TRUE))
data(list = name, package = pkg)
d <- get(name)
if (nzchar(prep)) invisible(eval(parse(text = prep)))
code <- function(x) {
  if (is.logical(x)) return(as.integer(x))
  if (is.factor(x)) { v <- as.integer(x) - 1L; v[is.na(v)] <- nlevels(x); return(v) }
  x
}
labels <- if (is.factor(d[[cls]])) levels(d[[cls]]) else sort(unique(d[[cls]]))
y <- match(as.character(d[[cls]]), as.character(labels)) - 1L
x <- d[setdiff(names(d), cls)]
for (n in names(x)) x[[n]] <- code(x[[n]])
x$class <- y
write.csv(x, out, row.names = FALSE)
writeLines(paste(labels, collapse = ","), paste0(out, ".labels"))
"""


def read_arff(path):
    """The features as numbers (a nominal one by its place among its values)
    and the class's place among its values, of the rows without '?'."""
    attributes = []
    rows = []
    in_data = False
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("%"):
                continue
            if in_data:
                cells = next(csv.reader([line], quotechar="'", skipinitialspace=True))
                if "?" in cells:
                    continue
                row = []
                for (name, values), cell in zip(attributes, cells):
                    row.append(values.index(cell) if values is not None else float(cell))
                rows.append(row)
            elif line.lower().startswith("@attribute"):
                rest = line.split(None, 1)[1]
                if rest.startswith("'"):
                    name, kind = rest[1:].split("'", 1)
                else:
                    name, kind = rest.split(None, 1)
                kind = kind.strip()
                values = None
                if kind.startswith("{"):
                    values = [v.strip().strip("'") for v in kind.strip("{}").split(",")]
                attributes.append((name, values))
            elif line.lower().startswith("@data"):
                in_data = True
    labels = attributes[-1][1]
    return [a[0] for a in attributes[:-1]], rows, labels


def number_text(v):
    if isinstance(v, int) or float(v).is_integer():
        return str(int(v))
    return repr(float(v))


def write_table(folder, name, source, names, rows, labels):
    with open(os.path.join(folder, name + ".txt"), "w") as f:
        for row in rows:
            f.write(" ".join(number_text(v) for v in row) + "\n")
    with open(os.path.join(folder, name + ".arff"), "w") as f:
        f.write(f"% {name}: {source}\n% same rows as {name}.txt; the class is the last attribute in both\n")
        f.write("% label values: " + ", ".join(f"{i}={l}" for i, l in enumerate(labels)) + "\n")
        f.write(f"@relation {name}\n\n")
        for n in names:
            f.write(f"@attribute 'f_{n}' numeric\n")
        f.write("@attribute 'target' {" + ",".join(str(i) for i in range(len(labels))) + "}\n\n@data\n")
        for row in rows:
            f.write(",".join(number_text(v) for v in row) + "\n")
    counts = [sum(1 for r in rows if r[-1] == c) for c in range(len(labels))]
    return [name + ".txt", len(rows), len(names) + 1, len(names) + 1, sum(c > 0 for c in counts),
            f"{100.0 * max(counts) / len(rows):.1f}"]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    listed = []
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "table.R")
        with open(script, "w") as f:
            f.write(R_CODE)
        for name, pkg, data, cls, prep in R_TABLES:
            out = os.path.join(tmp, name + ".csv")
            subprocess.run(["Rscript", script, out, pkg, data, cls, prep], check=True)
            with open(out) as f:
                reader = csv.reader(f)
                header = next(reader)
                rows = [[float(c) for c in r] for r in reader]
            rows = [[int(v) if v.is_integer() else v for v in r] for r in rows]
            with open(out + ".labels") as f:
                labels = f.read().strip().split(",")
            listed.append(write_table(folder, name, f"r-cran-{pkg.lower()} {data}" if pkg != "datasets"
                                      else f"r-base-core datasets {data}", header[:-1], rows, labels))
    # Weka's segment data come in two parts; together they are one table.
    for name, parts in [("weka_segment", ["segment-challenge", "segment-test"]),
                        ("weka_breast_cancer", ["breast-cancer"]), ("weka_unbalanced", ["unbalanced"])]:
        rows = []
        for part in parts:
            names, part_rows, labels = read_arff(os.path.join(WEKA, part + ".arff"))
            rows += part_rows
        listed.append(write_table(folder, name, "weka examples " + " + ".join(parts), names, rows, labels))
    with open(os.path.join(folder, "tables.tsv"), "w") as f:
        f.write("table\trows\tcolumns\tclass_column\tclasses\tmajority_pct\n")
        for row in listed:
            f.write("\t".join(str(c) for c in row) + "\n")


if __name__ == "__main__":
    main()
