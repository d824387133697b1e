"""TorvModel: the exact model of one target value, as a run of torv builds it."""

import numpy as np
from sklearn.base import BaseEstimator
from sklearn.utils.validation import check_is_fitted

from . import _core
from ._tables import column_index, column_indices, float_rows, row_limit, terms_frame, tolerance_value, value_text


class TorvModel(BaseEstimator):
    """The TORV model of one target value of a table.

    For every target row, one conjunction of interval conditions (a term)
    that no non-target row satisfies, ranked by the target rows it covers
    and reduced to a small cover: what ``torv TABLE --target T --value V``
    builds, term for term and bound for bound.

    Fit it in one of two ways:

    - ``TorvModel(target=4, value=0).fit(X)``: the target is a column of X
      (an index, or a name of a DataFrame's column), as in the batch
      command; the target rows are those whose target equals ``value``;
    - ``TorvModel().fit(X, target_mask)``: the target rows are those where
      ``target_mask`` is true. The table is then X with the mask as one
      more, last column (1 for a target row, 0 else), the target value 1:
      ``to_json()`` writes the model of that table.

    Parameters
    ----------
    target : int or str, optional
        The target column when fitting by value (0-based index or name).
    value : float or str, default 1.0
        The target value, as ``--value`` takes it (a text is read as the
        batch command reads it).
    mask : list of int or str, optional
        Columns that take no part in the terms (``--mask``).
    inverse : bool, default False
        The inverse model: the target rows are those that do not have the
        value (``--inverse``).
    tolerance : float, default 0.0
        The share of the non-target rows a term may keep inside
        (``--tolerance``).
    max_rows : int, default 10000
        The most rows X may have (``--max-rows``): more are refused unless
        allowed here, up to 1,000,000.

    Attributes
    ----------
    terms_ : pandas.DataFrame
        One line per term in report order: ``number``, ``rank``, ``rows``
        (the covered target rows as 0-based positions in X),
        ``conditions`` (the readable conditions with the column names, the
        shortest texts of the exact bounds), ``factors`` (per condition a
        dict: ``column`` 0-based, ``name``, ``lower``, ``lower_inclusive``,
        ``upper``, ``upper_inclusive``, the bounds exact), and
        ``non_target_rows`` (non-empty only with a tolerance).
    rules_ : pandas.DataFrame
        The same frame as ``terms_``.
    model_ : torv._core.Model
        The model as the core holds it.
    target_rows_, non_target_rows_, collisions_ : int
        The counts of the run: target rows equal to a non-target row on
        every searched column (collisions) get no term.
    n_features_in_, feature_names_in_
        As scikit-learn sets them; a DataFrame's column names name the
        columns in the conditions, else ``X1``, ``X2``, … as in torv.
    """

    def __init__(self, target=None, value=1.0, mask=None, inverse=False, tolerance=0.0, max_rows=_core.MAX_ROWS):
        self.target = target
        self.value = value
        self.mask = mask
        self.inverse = inverse
        self.tolerance = tolerance
        self.max_rows = max_rows

    def fit(self, X, y=None):
        """Builds the model of X; y, when given, marks the target rows."""
        if y is None:
            X = self._validate_data(X, dtype=np.float64, force_all_finite=False)
        else:
            X, y = self._validate_data(X, y, dtype=np.float64, force_all_finite=False)
        names = getattr(self, "feature_names_in_", None)
        count = X.shape[1]
        mask = column_indices(self.mask, names, count, "mask")
        tolerance = tolerance_value(self.tolerance)
        max_rows = row_limit(self.max_rows)
        if y is None:
            if self.target is None:
                raise ValueError("give the target column (target=...) or a target mask (fit(X, target_mask))")
            target = column_index(self.target, names, count, "target")
            model = _core.run_exact(float_rows(X), target, value_text(self.value), mask,
                                    bool(self.inverse), tolerance, max_rows=max_rows)
            model_names = [] if names is None else [str(n) for n in names]
        else:
            if self.target is not None:
                raise ValueError("a target mask replaces the target column: leave target=None")
            flags = np.asarray(y)
            if flags.dtype != bool and not np.isin(flags, [0, 1]).all():
                raise ValueError("the target mask holds values other than true/false (1/0)")
            table = np.column_stack([X, flags.astype(np.float64)])
            model = _core.run_exact(table, count, "1", mask, bool(self.inverse), tolerance, max_rows=max_rows)
            model_names = [] if names is None else [str(n) for n in names] + ["target"]
        model.column_names = model_names
        self._set_model(model)
        return self

    def _set_model(self, model):
        self.model_ = model
        self._terms = None
        self.target_rows_ = model.target_rows
        self.non_target_rows_ = model.non_target_rows
        self.collisions_ = model.collisions

    @property
    def terms_(self):
        # Made when first asked for: a model of thousands of terms need not
        # wait for a frame it may never show.
        check_is_fitted(self, "model_")
        if self._terms is None:
            self._terms = terms_frame(self.model_)
        return self._terms

    @property
    def rules_(self):
        return self.terms_

    def _rows(self, X):
        check_is_fitted(self, "model_")
        X = self._validate_data(X, dtype=np.float64, reset=False)
        return np.ascontiguousarray(X)

    def covered_rows(self, X):
        """For each term, in the order of ``terms_``, the 0-based positions
        of the rows of X it covers (a row is covered when it meets every
        factor, bounds compared exactly)."""
        rows = self._rows(X)
        return self.model_.covered_rows(rows)

    def predict(self, X):
        """True for a row some term covers: predicted in the target class."""
        rows = self._rows(X)
        covered = np.zeros(rows.shape[0], dtype=bool)
        for positions in self.model_.covered_rows(rows):
            covered[positions] = True
        return covered

    def to_json(self):
        """The model file of ``torv --model`` (format "torv-model", version 1)."""
        check_is_fitted(self, "model_")
        return self.model_.to_json()

    @classmethod
    def from_json(cls, text):
        """A fitted TorvModel from a model file (of torv --model, the window's
        export or to_json); its X has the table's columns."""
        model = _core.Model.from_json(text)
        names = list(model.column_names)
        estimator = cls(target=model.target, value=model.value_text, mask=list(model.mask) or None,
                        inverse=model.inverse, tolerance=model.tolerance)
        estimator.n_features_in_ = model.column_count
        if names:
            estimator.feature_names_in_ = np.asarray(names, dtype=object)
        estimator._set_model(model)
        return estimator
