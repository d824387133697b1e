"""Faults as Python users expect them: ValueError with the core's message,
NotFittedError before fit."""

import numpy as np
import pytest
from sklearn.exceptions import NotFittedError

from torv import ModelFormatError, TorvClassifier, TorvModel


def _with(table, row, column, value):
    table = table.copy()
    table[row, column] = value
    return table


def test_a_table_the_core_cannot_hold_is_refused_with_its_message(iris):
    cases = [
        ("a NaN", _with(iris, 3, 1, np.nan), "row 4, column 2 holds NaN"),
        ("an infinity", _with(iris, 0, 0, -np.inf), "row 1, column 1 holds inf"),
        ("201 columns", np.zeros((3, 201)), "a row of 1 to 200 values is needed, not 201"),
        ("10,001 rows", np.zeros((10001, 2)), "a table of 1 to 10000 rows is needed, not 10001"),
    ]
    for name, table, message in cases:
        with pytest.raises(ValueError, match=message):
            TorvModel(target=table.shape[1] - 1).fit(table)
        with pytest.raises(ValueError, match=message):
            TorvClassifier().fit(table[:, :-1], np.arange(len(table)) % 2)


def test_the_classifier_says_that_its_class_takes_a_column(iris):
    with pytest.raises(ValueError, match="not 201.*at most 199 columns"):
        TorvClassifier().fit(np.zeros((4, 200)), [0, 1, 0, 1])
    assert TorvClassifier().fit(np.eye(4, 199), [0, 1, 0, 1]).n_features_in_ == 199


def test_a_table_of_the_wrong_shape_is_refused(iris):
    with pytest.raises(ValueError):
        TorvModel(target=0).fit(iris[:, 0])
    clf = TorvClassifier().fit(iris[:, :4], iris[:, 4])
    with pytest.raises(ValueError, match="4 features"):
        clf.predict(iris)
    model = TorvModel(target=4).fit(iris)
    with pytest.raises(ValueError, match="5 features"):
        model.covered_rows(iris[:, :4])


def test_a_run_the_core_refuses_gives_its_message(iris):
    with pytest.raises(ValueError, match="Нет ЗНАЧЕНИЯ цели"):
        TorvModel(target=4, value="").fit(iris)


@pytest.mark.parametrize("tolerance", [1.0, -0.1, np.nan, "0.1", None])
def test_a_tolerance_outside_0_to_1_is_refused_by_both_estimators(iris, tolerance):
    with pytest.raises(ValueError, match="tolerance must lie in 0 <= T < 1"):
        TorvModel(target=4, tolerance=tolerance).fit(iris)
    with pytest.raises(ValueError, match="tolerance must lie in 0 <= T < 1"):
        TorvClassifier(tolerance=tolerance).fit(iris[:, :4], iris[:, 4])


@pytest.mark.parametrize("params,message", [
    ({"edit": -1}, "edit"), ({"min_rank": 1.5}, "min_rank"),
    ({"soft": -0.1}, "soft"), ({"box_prune": 1.0}, "box_prune"), ({"random_state": "x"}, "random_state"), ({"mask": 7}, "mask 7"),
    ({"mask": "petal"}, "names no column"),
])
def test_means_out_of_range_are_refused_at_fit(iris, params, message):
    with pytest.raises(ValueError, match=message):
        TorvClassifier(**params).fit(iris[:, :4], iris[:, 4])


def test_a_model_is_asked_for_before_fit():
    X = np.zeros((2, 3))
    for call in (lambda: TorvClassifier().predict(X), lambda: TorvClassifier().predict_proba(X),
                 lambda: TorvClassifier().to_json(), lambda: TorvModel().covered_rows(X),
                 lambda: TorvModel().predict(X), lambda: TorvModel().to_json()):
        with pytest.raises(NotFittedError):
            call()


def test_the_target_is_a_column_or_a_mask(iris):
    with pytest.raises(ValueError, match="target"):
        TorvModel().fit(iris)
    with pytest.raises(ValueError, match="leave target=None"):
        TorvModel(target=4).fit(iris[:, :4], iris[:, 4] == 0)
    with pytest.raises(ValueError, match="true/false"):
        TorvModel().fit(iris[:, :4], iris[:, 4])
    with pytest.raises(ValueError, match="outside"):
        TorvModel(target=5).fit(iris)


@pytest.mark.parametrize("text,message", [
    ("not json", "not JSON"), ('{"format": "other"}', "not a TORV model"),
    ('{"format": "torv-model", "version": 2}', "version"),
])
def test_a_file_that_is_no_model_is_refused(text, message):
    with pytest.raises(ModelFormatError, match=message):
        TorvModel.from_json(text)
    assert issubclass(ModelFormatError, ValueError)
