#pragma once

#include <pybind11/pybind11.h>

namespace torv {

// The exact model of one target value: the class Model and run_exact.
void BindExactModel(pybind11::module_& m);

// The class models of a classifier: the class ClassModels and build_classes.
void BindClassModels(pybind11::module_& m);

}  // namespace torv
