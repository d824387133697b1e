"""The classifier among scikit-learn's tools: a grid search over a pipeline,
cross-validation beside a decision tree, the probabilities from the votes."""

import numpy as np
import pytest
from sklearn.model_selection import GridSearchCV, StratifiedKFold, cross_val_score
from sklearn.pipeline import make_pipeline
from sklearn.preprocessing import StandardScaler
from sklearn.tree import DecisionTreeClassifier

from torv import TorvClassifier


def test_a_grid_search_over_a_pipeline_chooses_among_the_means(iris):
    X, y = iris[:, :4], iris[:, 4].astype(int)
    pipeline = make_pipeline(StandardScaler(), TorvClassifier())
    grid = {"torvclassifier__nearest": [False, True], "torvclassifier__min_rank": [0, 10]}
    search = GridSearchCV(pipeline, grid, cv=StratifiedKFold(5, shuffle=True, random_state=0)).fit(X, y)
    assert set(search.best_params_) == set(grid)
    assert search.best_score_ > 0.9
    # Scaling moves the bounds, not the order of the rows: the terms cover the same rows.
    plain = TorvClassifier(**{k.split("__")[1]: v for k, v in search.best_params_.items()}).fit(X, y)
    np.testing.assert_array_equal(search.predict(X), plain.predict(X))
    assert list(search.best_estimator_[-1].rules_["rows"]) == list(plain.rules_["rows"])


def test_cross_validation_beside_a_decision_tree(iris):
    X, y = iris[:, :4], iris[:, 4]
    folds = StratifiedKFold(10, shuffle=True, random_state=1)
    torv = cross_val_score(TorvClassifier(tune=True), X, y, cv=folds)
    tree = cross_val_score(DecisionTreeClassifier(random_state=0), X, y, cv=folds)
    assert len(torv) == len(tree) == 10
    assert torv.mean() > 0.9 and tree.mean() > 0.9


@pytest.mark.parametrize("means", [{}, {"soft": 0.03}, {"nearest": True, "min_rank": 3}])
def test_probabilities_are_the_shares_of_the_votes(iris, means):
    train, test = iris[iris[:, 0] * 10 % 3 != 0], iris[iris[:, 0] * 10 % 3 == 0]
    clf = TorvClassifier(**means).fit(train[:, :4], train[:, 4])
    proba = clf.predict_proba(test[:, :4])
    predicted = clf.predict(test[:, :4])
    np.testing.assert_allclose(proba.sum(axis=1), 1.0)
    np.testing.assert_array_equal(clf.classes_[proba.argmax(axis=1)], predicted)
    if means.get("soft"):
        return
    # Without the soft vote, a class's vote is the rank sum of its terms that
    # cover the row; a row none covers is certain of its predicted class.
    rows = np.ascontiguousarray(test[:, :4])
    sums = np.zeros_like(proba)
    for c, model in enumerate(clf.class_models_):
        for rank, covered in zip(model.term_columns()["rank"], model.covered_rows(rows)):
            if rank >= clf.means_["min_rank"]:
                sums[covered, c] += rank
    voted = sums.sum(axis=1) > 0
    assert voted.any() and not voted.all()
    np.testing.assert_allclose(proba[voted], sums[voted] / sums[voted].sum(axis=1, keepdims=True), rtol=1e-12)
    assert ((proba[~voted] == 0) | (proba[~voted] == 1)).all()
