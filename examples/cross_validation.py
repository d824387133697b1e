#!/usr/bin/python3
"""TORV beside a decision tree: 10-fold cross-validation on examples/pima.txt,
then the rules of a model fitted on the whole table."""

from pathlib import Path

import numpy as np
import pandas as pd
from sklearn.model_selection import StratifiedKFold, cross_val_score
from sklearn.tree import DecisionTreeClassifier

from torv import TorvClassifier

names = ["pregnant", "glucose", "pressure", "triceps", "mass", "pedigree", "age", "diabetes"]
table = pd.DataFrame(np.loadtxt(Path(__file__).with_name("pima.txt")), columns=names)
X, y = table[names[:-1]], table["diabetes"].astype(int)

folds = StratifiedKFold(10, shuffle=True, random_state=1)
for name, estimator in [("TORV, exact", TorvClassifier()),
                        ("TORV, tuned", TorvClassifier(tune=True)),
                        ("decision tree", DecisionTreeClassifier(random_state=1))]:
    scores = cross_val_score(estimator, X, y, cv=folds)
    print(f"{name:14} accuracy {scores.mean():.4f} ± {scores.std():.4f}")

clf = TorvClassifier(tune=True).fit(X, y)
print("means chosen:", clf.means_)
print(clf.rules_.sort_values("rank", ascending=False)[["class", "rank", "conditions"]].head(5).to_string(index=False))
print(clf.predict_proba(X.iloc[:3]).round(3))
