"""TorvClassifier: one TORV model per class, as torv --all-values builds them."""

import numbers

import numpy as np
import pandas as pd
from sklearn.base import BaseEstimator, ClassifierMixin
from sklearn.utils.multiclass import check_classification_targets
from sklearn.utils.validation import check_is_fitted

from . import _core
from ._tables import TERM_COLUMNS, column_indices, row_limit, terms_frame, tolerance_value


class TorvClassifier(ClassifierMixin, BaseEstimator):
    """A classifier of TORV models: one model per class, as
    ``torv TABLE --target T --all-values`` builds them, X being the table's
    other columns and y its target column.

    A row goes to the class whose terms that cover it have the largest rank
    sum (of equal sums, the class with more training rows); a row no term
    covers goes to the class with most training rows. The means of the
    batch command change this, each as a parameter of the same name.

    Parameters
    ----------
    mask : list of int or str, optional
        Columns of X that take no part in the terms (``--mask``).
    tolerance : float, default 0.0
        ``--tolerance``: a term may keep inside this share of its model's
        non-target rows.
    edit : int, default 0
        ``--edit K``: leave out before the build a training row whose K
        nearest training rows mostly hold another class.
    min_rank : int, default 0
        ``--min-rank R``: terms covering fewer than R training rows do not
        vote.
    nearest : bool, default False
        ``--nearest``: a row no term covers goes to the class of the
        nearest term instead of the majority.
    soft : float, default 0.0
        ``--soft H``: every term votes, its rank over its class's training
        rows weighted by exp(-distance / H), in place of the rank sum.
    confidence : bool, default False
        ``--confidence``: a term votes with its rank times the lower bound
        of the 95% Wilson interval of its precision over the training rows.
    boxes : bool, default False
        ``--boxes``: the terms of each class are boxes grown over several
        columns and pruned on held-out rows, instead of the exact terms.
    box_prune : float, default 1/3
        ``--box-prune S``: the share of rows held out to prune each box
        (0 <= S < 1; 0, no pruning).
    compact : bool, default False
        ``--compact``: keep only the terms the prediction of the training
        rows needs.
    tune : bool, default False
        ``--tune``: choose the means above by an inner stratified
        cross-validation on the training rows (the means given are then
        not used); ``means_`` says what it chose.
    random_state : int, default 1
        The seed of the tune's inner folds; 1, the seed
        ``torv --all-values --tune`` tunes with. None is 1 as well.
    max_rows : int, default 10000
        The most training rows (``--max-rows``): more are refused unless
        allowed here, up to 1,000,000.

    Attributes
    ----------
    classes_ : ndarray
        The class labels, sorted; the models are built in this order.
    rules_ : pandas.DataFrame
        One line per term of every class: ``class``, then the columns of
        ``TorvModel.terms_`` (``rows`` are 0-based positions among the
        training rows the models were built on, which the edit may thin).
    means_ : dict
        The means the prediction uses (chosen by the tune when asked):
        ``tolerance``, ``edit``, ``min_rank``, ``nearest``, ``soft``, ``confidence``,
        ``boxes``, ``box_prune``, ``compact``.
    tuned_ : tuple of int or None
        With tune: the inner predictions that were right, and their count.
    class_models_ : list of torv._core.Model
        The exact model of each class.
    n_features_in_, feature_names_in_
        As scikit-learn sets them; a DataFrame's names name the columns in
        ``rules_``, else ``X1``, ``X2``, … as in torv.

    Notes
    -----
    ``predict_proba`` gives each class its share of the row's votes (the
    rank sums, with ``confidence`` of the ranks times their bounds, or
    the soft votes). A row no term votes for has probability
    1 for the class ``predict`` gives it (the majority, or with
    ``nearest`` the nearest term's class). Where the top share is tied, the
    class ``predict`` picks by its training rows gets the share rounded up
    by the least amount, so that the largest probability is always the
    prediction.

    Labels that are numbers are the target column's values as they are
    (so that ``to_json()`` is the model file of torv on the same table);
    other labels are numbered 0, 1, … in the order of ``classes_``.
    """

    def __init__(self, mask=None, tolerance=0.0, edit=0, min_rank=0, nearest=False, soft=0.0, boxes=False,
                 box_prune=1.0 / 3.0, compact=False, tune=False, random_state=1, max_rows=_core.MAX_ROWS,
                 confidence=False):
        self.mask = mask
        self.tolerance = tolerance
        self.edit = edit
        self.min_rank = min_rank
        self.nearest = nearest
        self.soft = soft
        self.boxes = boxes
        self.box_prune = box_prune
        self.compact = compact
        self.tune = tune
        self.random_state = random_state
        self.max_rows = max_rows
        self.confidence = confidence

    def _check_means(self):
        tolerance_value(self.tolerance)
        for name in ("edit", "min_rank"):
            value = getattr(self, name)
            if not isinstance(value, numbers.Integral) or isinstance(value, bool) or value < 0:
                raise ValueError(f"{name} must be a whole number of 0 or more, not {value!r}")
        if not (isinstance(self.soft, numbers.Real) and self.soft >= 0.0):
            raise ValueError(f"soft must be a number of 0 or more, not {self.soft!r}")
        if not (isinstance(self.box_prune, numbers.Real) and 0.0 <= self.box_prune < 1.0):
            raise ValueError(f"box_prune must lie in 0 <= S < 1, not {self.box_prune!r}")
        seed = 1 if self.random_state is None else self.random_state
        if not isinstance(seed, numbers.Integral) or isinstance(seed, bool) or seed < 0:
            raise ValueError(f"random_state must be a whole number of 0 or more (the tune's seed), not {seed!r}")
        return int(seed)

    def fit(self, X, y):
        """Builds one model per class of y on the rows of X."""
        X, y = self._validate_data(X, y, dtype=np.float64, force_all_finite=False)
        check_classification_targets(y)
        seed = self._check_means()
        max_rows = row_limit(self.max_rows)
        names = getattr(self, "feature_names_in_", None)
        mask = column_indices(self.mask, names, X.shape[1], "mask")
        self.classes_, codes = np.unique(y, return_inverse=True)
        target = self._target_values(codes)
        try:
            built = _core.build_classes(X, target, mask, float(self.tolerance), int(self.edit), int(self.min_rank),
                                        bool(self.nearest), float(self.soft), bool(self.boxes),
                                        float(self.box_prune), bool(self.compact), bool(self.tune), seed,
                                        max_rows=max_rows, confidence=bool(self.confidence))
        except ValueError as error:
            if X.shape[1] >= _core.MAX_COLUMNS:
                raise ValueError(f"X with y as its last column is the table: {error} (X may have at most "
                                 f"{_core.MAX_COLUMNS - 1} columns)") from None
            raise
        self._set_models(built)
        return self

    def _target_values(self, codes):
        # Numbers stand in the target column as themselves where they stay
        # distinct as doubles; anything else by its position.
        if self.classes_.dtype.kind in "iuf":
            values = self.classes_.astype(np.float64)
            if np.isfinite(values).all() and len(np.unique(values)) == len(values):
                return values[codes]
        return codes.astype(np.float64)

    def _set_models(self, built):
        self.models_ = built
        self.means_ = dict(built.means)
        self.tuned_ = (built.tuned_correct, built.tuned_rows) if self.tune else None
        self.class_models_ = [built.model(i) for i in range(len(built.values))]
        names = getattr(self, "feature_names_in_", None)
        if names is not None:
            model_names = [str(n) for n in names] + ["class"]
            for model in self.class_models_:
                model.column_names = model_names
        self._rules = None

    @property
    def rules_(self):
        # Made when first asked for, as TorvModel.terms_ is.
        check_is_fitted(self, "models_")
        if self._rules is None:
            frames = [terms_frame(model, **{"class": label})
                      for label, model in zip(self.classes_, self.class_models_)]
            self._rules = (pd.concat(frames, ignore_index=True) if frames
                           else pd.DataFrame(columns=["class"] + TERM_COLUMNS))
        return self._rules

    def _rows(self, X):
        check_is_fitted(self, "models_")
        return self._validate_data(X, dtype=np.float64, reset=False)

    def predict(self, X):
        """The class of every row of X."""
        rows = self._rows(X)
        return self.classes_[self.models_.predict(rows)]

    def predict_proba(self, X):
        """Each class's share of the votes for every row (see Notes)."""
        rows = self._rows(X)
        votes, predicted = self.models_.votes(rows)
        total = votes.sum(axis=1)
        proba = np.zeros_like(votes)
        voted = total > 0
        proba[voted] = votes[voted] / total[voted, None]
        rows = np.arange(len(predicted))
        proba[~voted, predicted[~voted]] = 1.0
        tied = np.argmax(proba, axis=1) != predicted
        proba[rows[tied], predicted[tied]] = np.nextafter(proba[rows[tied], predicted[tied]], np.inf)
        return proba

    def to_json(self):
        """The model file of ``torv --all-values --model``: the first class's
        model as the run's, the classes with their means beside it."""
        check_is_fitted(self, "models_")
        names = getattr(self, "feature_names_in_", None)
        return self.models_.to_json([] if names is None else [str(n) for n in names] + ["class"])

    def _more_tags(self):
        return {"requires_y": True}
