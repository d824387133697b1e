"""What both estimators share: columns named or numbered, the terms as a frame."""

import numbers

import numpy as np
import pandas as pd

from . import _core


def column_index(column, names, count, what):
    """The 0-based index of a column given by index or by name."""
    if isinstance(column, str):
        if names is None or column not in list(names):
            raise ValueError(f"{what} {column!r} names no column of X")
        return list(names).index(column)
    if isinstance(column, numbers.Integral) and not isinstance(column, bool):
        if not 0 <= column < count:
            raise ValueError(f"{what} {column} is outside X's {count} columns (0-based)")
        return int(column)
    raise ValueError(f"{what} must be a column index or name, not {column!r}")


def column_indices(columns, names, count, what):
    if columns is None:
        return []
    if isinstance(columns, (str, numbers.Integral)):
        columns = [columns]
    return [column_index(c, names, count, what) for c in columns]


def value_text(value):
    """The target value as typed: a text as given, a number as its shortest text."""
    if isinstance(value, str):
        return value
    if isinstance(value, numbers.Integral) and not isinstance(value, bool):
        return str(int(value))
    if isinstance(value, numbers.Real) and not isinstance(value, bool):
        return repr(float(value))
    raise ValueError(f"value must be a number or a text, not {value!r}")


TERM_COLUMNS = ["number", "rank", "rows", "conditions", "factors", "non_target_rows"]


def terms_frame(model, **constant):
    """One line per term: its number and rank, its covered target rows
    (0-based positions in the training table), its conditions as text with
    the column names, and its factors with their exact bounds."""
    columns = model.term_columns()
    frame = pd.DataFrame({name: columns[name] for name in TERM_COLUMNS}, columns=TERM_COLUMNS)
    frame["rank"] = frame["rank"].astype(np.int64)
    frame["number"] = frame["number"].astype(np.int64)
    for position, (name, value) in enumerate(constant.items()):
        frame.insert(position, name, [value] * len(frame))
    return frame


def float_rows(X):
    """X as the core reads it: float64 (any strides)."""
    return np.asarray(X, dtype=np.float64)


def tolerance_value(tolerance):
    """tolerance checked: a number with 0 <= T < 1, as --tolerance takes it."""
    if not (isinstance(tolerance, numbers.Real) and 0.0 <= tolerance < 1.0):
        raise ValueError(f"tolerance must lie in 0 <= T < 1, not {tolerance!r}")
    return float(tolerance)


def row_limit(max_rows):
    """max_rows checked: a whole number from 1 to the core's ROW_LIMIT."""
    if (not isinstance(max_rows, numbers.Integral) or isinstance(max_rows, bool)
            or not 1 <= max_rows <= _core.ROW_LIMIT):
        raise ValueError(f"max_rows must be a whole number from 1 to {_core.ROW_LIMIT}, not {max_rows!r}")
    return int(max_rows)


MAX_COLUMNS = _core.MAX_COLUMNS
