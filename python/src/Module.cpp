// torv._core: the core's runs and class models for the Python package. The
// estimators of the package (torv/*.py) check and name what goes in; this
// module copies a NumPy array once into the rows the core takes and hands
// back the models as the core built them.
#include <pybind11/pybind11.h>

#include "Bindings.h"
#include "core/model/Capacity.h"
#include "formats/ModelJson.h"
#include "Version.h"

namespace py = pybind11;

PYBIND11_MODULE(_core, m)
{
    using namespace torv;
    m.doc() = "The TORV core: exact models of one target value and the class models.";
    m.attr("__version__") = kVersion;
    m.attr("MAX_ROWS") = kMaxRows;
    m.attr("ROW_LIMIT") = kRowLimit;
    m.attr("MAX_COLUMNS") = kMaxCols;
    py::register_exception<ModelFormatError>(m, "ModelFormatError", PyExc_ValueError);
    BindExactModel(m);
    BindClassModels(m);
}
