"""The classifier and the exact model give what torv gives on the same table."""

import csv
import json

import numpy as np
import pytest

from conftest import EXAMPLES, QUALITY, load
from torv import TorvClassifier, TorvModel


def _tables():
    tables = [(EXAMPLES / name, None) for name in ("iris.txt", "biopsy.txt", "breast_cancer.txt", "pima.txt")]
    peers = QUALITY / "peers.tsv" if QUALITY else None
    if peers and peers.exists():
        with open(peers) as f:
            for line in csv.DictReader(f, delimiter="\t"):
                tables.append((QUALITY / line["table"], int(line["class_column"])))
    else:
        tables.append((None, None))
    return tables


TABLES = _tables()
IDS = [path.stem if path else "quality-set-missing" for path, _ in TABLES]

MEANS = {
    "exact": {},
    "nearest-min-rank-3": {"nearest": True, "min_rank": 3},
    "edit-3-soft-0.03": {"edit": 3, "soft": 0.03},
    "boxes": {"boxes": True},
    "boxes-unpruned-nearest": {"boxes": True, "box_prune": 0.0, "nearest": True},
    "boxes-confidence-soft-0.01": {"boxes": True, "confidence": True, "soft": 0.01},
    "tune": {"tune": True},
}


def _split_files(path, class_column, tmp_path):
    """Training and test tables (three rows of four, and the fourth) with the
    class moved last, each line's own texts kept, so that torv reads the very
    numbers NumPy reads."""
    lines = [line.split() for line in path.read_text().splitlines() if line.strip()]
    if class_column is None:
        class_column = len(lines[-1])
    moved = [tokens[:class_column - 1] + tokens[class_column:] + [tokens[class_column - 1]] for tokens in lines]
    files = []
    for name, keep in (("train.txt", lambda i: i % 4 != 3), ("test.txt", lambda i: i % 4 == 3)):
        file = tmp_path / name
        file.write_text("".join(" ".join(t) + "\n" for i, t in enumerate(moved) if keep(i)))
        files.append(file)
    return files


@pytest.mark.parametrize("means", MEANS.values(), ids=MEANS.keys())
@pytest.mark.parametrize("path,class_column", TABLES, ids=IDS)
def test_classes_and_predictions_are_those_of_the_batch_command(path, class_column, means, tmp_path, torv):
    if path is None:
        pytest.skip("the quality development set is not there (TORV_QUALITY_DIR)")
    train_file, test_file = _split_files(path, class_column, tmp_path)
    train, test = load(train_file), load(test_file)
    clf = TorvClassifier(**means).fit(train[:, :-1], train[:, -1])

    options = []
    for name, value in means.items():
        flag = "--" + name.replace("_", "-")
        options += [flag] if value is True else [flag, value]
    model_file = tmp_path / "model.json"
    torv(train_file, "--target", train.shape[1], "--value", repr(clf.classes_[0]), "--all-values", *options,
         "--model", model_file, "--out", tmp_path)
    batch = json.loads(model_file.read_text())["classes"]
    assert json.loads(clf.to_json())["classes"] == batch

    predictions = tmp_path / "predictions.csv"
    torv("apply", model_file, test_file, "--predictions", predictions)
    with open(predictions) as f:
        expected = [float(line["predicted"]) for line in csv.DictReader(f)]
    np.testing.assert_array_equal(clf.predict(test[:, :-1]), expected)


# The examples and a table whose class is its first column.
EXACT = [(t, i) for t, i in zip(TABLES, IDS) if i in ("iris", "biopsy", "breast_cancer", "pima", "mass_crabs",
                                                       "quality-set-missing")]


@pytest.mark.parametrize("path,class_column", [t for t, _ in EXACT], ids=[i for _, i in EXACT])
def test_the_exact_model_of_each_value_is_that_of_the_batch_command(path, class_column, tmp_path, torv):
    if path is None:
        pytest.skip("the quality development set is not there (TORV_QUALITY_DIR)")
    table = load(path)
    target = table.shape[1] - 1 if class_column is None else class_column - 1
    for inverse in (False, True):
        for value in np.unique(table[:, target]):
            model = TorvModel(target=target, value=repr(value), inverse=inverse).fit(table)
            model_file = tmp_path / "model.json"
            torv(path, "--target", target + 1, "--value", repr(value), *(["--inverse"] if inverse else []),
                 "--model", model_file, "--out", tmp_path)
            batch = json.loads(model_file.read_text())
            mine = json.loads(model.to_json())
            assert mine["table"].pop("path") == ""
            assert batch["table"].pop("path") == str(path)
            assert mine == batch


def test_past_ten_thousand_rows_both_estimators_need_max_rows_and_then_agree_with_the_batch_command(tmp_path, torv):
    index = np.arange(1, 10501)
    table = np.column_stack([index % 9973, index % 89, index % 7 == 0]).astype(np.float64)
    path = tmp_path / "t.txt"
    path.write_text("".join(f"{a:.0f} {b:.0f} {c:.0f}\n" for a, b, c in table))
    with pytest.raises(ValueError, match="a table of 1 to 10000 rows is needed, not 10500"):
        TorvModel(target=2).fit(table)
    with pytest.raises(ValueError, match="a table of 1 to 10000 rows is needed, not 10500"):
        TorvClassifier().fit(table[:, :2], table[:, 2])

    model_file = tmp_path / "model.json"
    model = TorvModel(target=2, max_rows=10500).fit(table)
    torv(path, "--target", 3, "--max-rows", 10500, "--model", model_file, "--out", tmp_path)
    batch, mine = json.loads(model_file.read_text()), json.loads(model.to_json())
    batch["table"].pop("path"), mine["table"].pop("path")
    assert mine == batch
    assert model.target_rows_ == 1500

    clf = TorvClassifier(max_rows=10500).fit(table[:, :2], table[:, 2])
    torv(path, "--target", 3, "--value", "0", "--all-values", "--max-rows", 10500, "--model", model_file,
         "--out", tmp_path)
    assert json.loads(clf.to_json())["classes"] == json.loads(model_file.read_text())["classes"]


@pytest.mark.parametrize("max_rows", [0, 1.5, True, "20000", 1_000_001])
def test_a_row_limit_that_is_no_whole_number_within_reach_is_refused(iris, max_rows):
    with pytest.raises(ValueError, match="max_rows must be a whole number from 1 to 1000000"):
        TorvModel(target=4, max_rows=max_rows).fit(iris)
    with pytest.raises(ValueError, match="max_rows must be a whole number from 1 to 1000000"):
        TorvClassifier(max_rows=max_rows).fit(iris[:, :4], iris[:, 4])
