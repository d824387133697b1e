"""Data frames with names, and models moving between Python and torv as files."""

import csv
import json

import numpy as np
import pandas as pd
import pytest

from conftest import EXAMPLES
from torv import TorvClassifier, TorvModel

NAMES = ["sepal length", "sepal_width", "petal_length", "petal_width", "species"]


@pytest.fixture
def iris_frame(iris):
    return pd.DataFrame(iris, columns=NAMES)


def _header_table(frame, path):
    lines = [",".join(f'"{n}"' for n in frame.columns)]
    lines += [line.strip() for line in (EXAMPLES / "iris.txt").read_text().splitlines()]
    path.write_text("\n".join(lines) + "\n")
    return path


def test_a_frame_names_the_columns_as_the_batch_command_names_a_header(iris_frame, tmp_path, torv):
    table = _header_table(iris_frame, tmp_path / "iris.csv")
    model = TorvModel(target="species", value=1, mask=["sepal_width"]).fit(iris_frame)
    assert list(model.feature_names_in_) == NAMES
    model_file = tmp_path / "model.json"
    torv(table, "--header", "--target", "species", "--value", "1", "--mask", "sepal_width", "--model", model_file,
         "--out", tmp_path)
    batch = json.loads(model_file.read_text())
    mine = json.loads(model.to_json())
    batch["table"]["path"] = mine["table"]["path"]
    assert mine == batch
    first = model.terms_.iloc[0]
    assert "petal_length" in first["conditions"] or "petal_width" in first["conditions"]
    assert all(f["name"] in NAMES and f["name"] != "sepal_width" for fs in model.terms_["factors"] for f in fs)


def test_the_classifier_keeps_the_frame_names_in_its_rules(iris_frame):
    X, y = iris_frame[NAMES[:4]], iris_frame["species"].map({0: "setosa", 1: "versicolor", 2: "virginica"})
    clf = TorvClassifier(mask="sepal length").fit(X, y)
    assert list(clf.feature_names_in_) == NAMES[:4] and clf.n_features_in_ == 4
    assert list(clf.classes_) == ["setosa", "versicolor", "virginica"]
    assert list(clf.rules_.columns[:4]) == ["class", "number", "rank", "rows"]
    assert set(clf.rules_["class"]) == set(clf.classes_)
    assert not clf.rules_["conditions"].str.contains("sepal length|X[0-9]").any()
    assert clf.score(X, y) > 0.95
    # The rows a rule lists are the training rows of its class that it covers.
    for _, rule in clf.rules_.iterrows():
        assert (y.iloc[rule["rows"]] == rule["class"]).all()


def test_factors_hold_the_exact_bounds_and_cover_exactly_the_listed_rows(iris):
    model = TorvModel(target=4, value=1).fit(iris)
    covered = model.covered_rows(iris)
    assert len(covered) == len(model.terms_)
    for (_, term), rows in zip(model.terms_.iterrows(), covered):
        inside = np.ones(len(iris), dtype=bool)
        for f in term["factors"]:
            v = iris[:, f["column"]]
            inside &= (v >= f["lower"]) if f["lower_inclusive"] else (v > f["lower"])
            inside &= (v <= f["upper"]) if f["upper_inclusive"] else (v < f["upper"])
        np.testing.assert_array_equal(np.flatnonzero(inside), rows)
        assert list(rows) == term["rows"] and term["rank"] == len(rows)
    assert not model.predict(iris)[iris[:, 4] != 1].any()


def _apply(torv, model_file, table, tmp_path):
    predictions = tmp_path / "predictions.csv"
    torv("apply", model_file, table, "--predictions", predictions)
    with open(predictions) as f:
        return list(csv.DictReader(f))


def test_a_model_file_of_torv_applies_in_python_as_torv_applies_it(iris, tmp_path, torv):
    model_file = tmp_path / "model.json"
    torv(EXAMPLES / "iris.txt", "--target", 5, "--value", 2, "--mask", 1, "--model", model_file, "--out", tmp_path)
    model = TorvModel.from_json(model_file.read_text())
    assert (model.target, model.value, model.mask, model.n_features_in_) == (4, "2", [0], 5)
    shifted = iris + np.where(np.arange(150) % 2, 0.05, -0.05)[:, None]
    table = tmp_path / "shifted.txt"
    np.savetxt(table, shifted, fmt="%.17g")
    numbers = np.asarray(model.terms_["number"])
    terms = [[] for _ in range(len(shifted))]
    for number, rows in zip(numbers, model.covered_rows(shifted)):
        for r in rows:
            terms[r].append(number)
    expected = [sorted(int(n) for n in line["terms"].split()) for line in _apply(torv, model_file, table, tmp_path)]
    assert [sorted(t) for t in terms] == expected
    assert model.to_json() == model_file.read_text()


def test_a_model_fitted_in_python_applies_in_torv(iris, tmp_path, torv):
    X, in_class = iris[:, :4], iris[:, 4] == 2
    model = TorvModel(inverse=True).fit(X, in_class)
    model_file = tmp_path / "model.json"
    model_file.write_text(model.to_json())
    table = tmp_path / "table.txt"
    np.savetxt(table, np.column_stack([X, in_class]), fmt="%.17g")
    lines = _apply(torv, model_file, table, tmp_path)
    assert [line["predicted"] == "1" for line in lines] == list(model.predict(X))
    assert [line["actual"] == "1" for line in lines] == list(~in_class)


def test_a_classifier_fitted_in_python_applies_in_torv(iris, tmp_path, torv):
    X, y = iris[:, :4], iris[:, 4]
    clf = TorvClassifier(edit=3, soft=0.03).fit(X[::2], y[::2])
    model_file = tmp_path / "model.json"
    model_file.write_text(clf.to_json())
    table = tmp_path / "table.txt"
    np.savetxt(table, iris[1::2], fmt="%.17g")
    lines = _apply(torv, model_file, table, tmp_path)
    np.testing.assert_array_equal([float(line["predicted"]) for line in lines], clf.predict(X[1::2]))
