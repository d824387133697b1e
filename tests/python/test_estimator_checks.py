"""scikit-learn's own estimator checks, for the default and for the means."""

from sklearn.utils.estimator_checks import check_estimator, parametrize_with_checks

from torv import TorvClassifier


@parametrize_with_checks([TorvClassifier(), TorvClassifier(edit=3, nearest=True, min_rank=2),
                          TorvClassifier(soft=0.03), TorvClassifier(boxes=True), TorvClassifier(tune=True)])
def test_scikit_learn_estimator_checks(estimator, check):
    check(estimator)


def test_check_estimator_passes_as_a_user_calls_it():
    check_estimator(TorvClassifier())
