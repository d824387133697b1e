"""TORV from Python: scikit-learn estimators over the TORV core.

``TorvClassifier`` predicts classes from one TORV model per class, with the
means of ``torv --all-values``; ``TorvModel`` is the exact model of one
target value, with its terms as a data frame and the model file of
``torv --model``.
"""

from ._core import __version__, ModelFormatError
from ._classifier import TorvClassifier
from ._model import TorvModel

__all__ = ["TorvClassifier", "TorvModel", "ModelFormatError", "__version__"]
