// The class models of a classifier, as --all-values builds them, their
// predictions and votes, and their model file.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ArrayRows.h"
#include "Bindings.h"
#include "core/evaluate/Folds.h"
#include "formats/ModelJson.h"
#include "core/classify/Prediction.h"
#include "core/run/Runner.h"
#include "core/classify/Tuning.h"

namespace py = pybind11;

namespace torv {

namespace {

// The models of a fitted classifier with what the tune found.
struct Classes {
    ModelClasses classes;
    // Both counts stay 0 when no tuning was done, and also in models read by from_json.
    int tunedCorrect = 0;
    int tunedRows = 0;
};

// Joins x and target into one table, builds one model per class from it and keeps the means used
// beside the models, since predictions need the same rule.
Classes BuildClasses(const Array& x, const Array& target, const std::vector<int>& mask, double tolerance, int edit,
                     int minRank, bool nearest, double soft, bool boxes, double boxPrune, bool compact, bool tune,
                     std::uint64_t seed, bool plain, int maxRows, bool confidence)
{
    const TableRows rows = RowsOf(x, &target);
    CheckTableRows(rows, maxRows);
    ClassBuild build;
    // RowsOf put the target last: with 4 columns in x the rows hold 5 values and the target is
    // column 4.
    build.targetColumn = static_cast<int>(rows.front().size()) - 1;
    build.maskColumns = mask;
    build.engine = plain ? EngineKind::Plain : EngineKind::Fast;
    build.maxRows = maxRows;
    Classes result;
    // A reference into the result, so the settings below are stored where both the build and later
    // predictions read them.
    ClassMeans& means = result.classes.means;
    means.tolerance = tolerance;
    means.editNeighbours = edit;
    means.rule.minRank = minRank;
    means.rule.nearest = nearest;
    means.rule.soft = soft;
    means.rule.confidence = confidence;
    means.boxes = boxes;
    means.boxPruneShare = boxPrune;
    means.compact = compact;
    // Other Python threads may run during the long build. From here on no Python object may be
    // touched: the rows are already copied out of the arrays, and the lock is taken back when the
    // function leaves, also by an exception.
    py::gil_scoped_release unlocked;
    const std::vector<int> all = AllRows(rows.size());
    // Tuning replaces the whole set of means, so the values given by the caller are not the ones
    // the models are built with. It must come before the build, which reads the chosen means.
    if (tune) {
        const TuneResult tuned = TuneMeans(rows, all, build, {}, seed);
        result.classes.means = tuned.chosen;
        result.tunedCorrect = tuned.correct;
        result.tunedRows = tuned.rows;
    }
    result.classes.models = BuildModelsWithMeans(rows, all, build, result.classes.means);
    return result;
}

// The rows of x with room for the target column at the end, where the
// models' tables hold it; no factor names it.
template <typename Each>
void ForEachRow(const ClassModels& models, const Array& x, Each each)
{
    RequireMatrix(x);
    const auto values = x.unchecked<2>();
    const std::size_t columns = models.columnSpread.size();
    // columnSpread counts the target column as well: models with 5 columns take rows of 4 values.
    if (static_cast<std::size_t>(values.shape(1)) + 1 != columns)
        throw std::invalid_argument("the rows hold " + std::to_string(values.shape(1)) + " values, the models " +
                                    std::to_string(columns - 1));
    // One buffer serves each row in turn, and its last place, the target's, stays 0. The callback
    // must use the row before it returns and not keep a reference to it.
    std::vector<double> row(columns, 0.0);
    for (py::ssize_t r = 0; r < values.shape(0); ++r) {
        for (py::ssize_t c = 0; c < values.shape(1); ++c)
            row[c] = values(r, c);
        each(r, row);
    }
}

// Gives one class per row of x, in row order.
py::array_t<int> Predict(const ModelClasses& classes, const Array& x)
{
    // shape(0) would fail on a 0-d array, so an array that is not 2-d gets an empty result here
    // and ForEachRow then raises the clearer error.
    py::array_t<int> predicted(x.ndim() == 2 ? x.shape(0) : 0);
    auto out = predicted.mutable_unchecked<1>();
    // The votes depend on the models and the rule, not on the row, so they are computed once
    // before the loop.
    const std::vector<double> termVotes = TermVotes(classes.models, classes.means.rule);
    ForEachRow(classes.models, x, [&](py::ssize_t r, const std::vector<double>& row) {
        out(r) = PredictClassFrom(classes.models, TermDistances(classes.models, row), termVotes, classes.means.rule);
    });
    return predicted;
}

// Per row the votes of the classes and the class predicted from them.
std::pair<py::array_t<double>, py::array_t<int>> Votes(const ModelClasses& classes, const Array& x)
{
    const py::ssize_t rows = x.ndim() == 2 ? x.shape(0) : 0;
    const py::ssize_t count = static_cast<py::ssize_t>(classes.models.classes.size());
    // One line per row of x and one column per class, in the order of the "values" property.
    py::array_t<double> votes({rows, count});
    py::array_t<int> predicted(rows);
    auto v = votes.mutable_unchecked<2>();
    auto p = predicted.mutable_unchecked<1>();
    const std::vector<double> termVotes = TermVotes(classes.models, classes.means.rule);
    ForEachRow(classes.models, x, [&](py::ssize_t r, const std::vector<double>& row) {
        // The distances are computed once per row and serve both the votes and the prediction, so
        // the two rest on the same figures.
        const std::vector<double> distances = TermDistances(classes.models, row);
        const std::vector<double> classVotes = ClassVotes(classes.models, distances, termVotes, classes.means.rule);
        for (py::ssize_t c = 0; c < count; ++c)
            v(r, c) = classVotes[c];
        p(r) = PredictClassFrom(classes.models, distances, termVotes, classes.means.rule);
    });
    return {votes, predicted};
}

// The run model a classes document is written beside: the first class's,
// whose run is the one of its value.
std::string ClassesToJson(const ModelClasses& classes, const std::vector<std::string>& names)
{
    // A copy, so that the names set below do not change the fitted models. There must be at least
    // one class, as front() needs an element.
    Model run = classes.models.classes.front().model;
    run.columnNames = names;
    return ModelToJson(run, classes);
}

// A document that parses but describes a single model without classes is refused with
// ModelFormatError, not returned as an empty classifier.
ModelClasses ClassesFromJson(const std::string& json)
{
    std::optional<ModelClasses> classes = ModelClassesFromJson(json);
    if (!classes)
        throw ModelFormatError("the model holds no classes");
    return std::move(*classes);
}

}  // namespace

// Registers the Python side of the class models. The list properties build a new list at each
// access, so a change made to one in Python does not reach the models.
void BindClassModels(py::module_& m)
{
    py::class_<Classes>(m, "ClassModels")
        .def_property_readonly("values",
                               [](const Classes& c) {
                                   std::vector<double> values;
                                   for (const ClassModels::Class& cls : c.classes.models.classes)
                                       values.push_back(cls.value);
                                   return values;
                               })
        .def_property_readonly("training_rows",
                               [](const Classes& c) {
                                   std::vector<int> rows;
                                   for (const ClassModels::Class& cls : c.classes.models.classes)
                                       rows.push_back(cls.trainingRows);
                                   return rows;
                               })
        .def("model", [](const Classes& c, std::size_t index) { return c.classes.models.classes.at(index).model; })
        .def_property_readonly("majority", [](const Classes& c) { return c.classes.models.majority; })
        .def_property_readonly("edited_rows", [](const Classes& c) { return c.classes.models.editedRows; })
        .def_property_readonly("means",
                               [](const Classes& c) {
                                   // These are the means in force: after tuning the chosen ones,
                                   // not the arguments of build_classes.
                                   const ClassMeans& means = c.classes.means;
                                   py::dict d;
                                   d["tolerance"] = means.tolerance;
                                   d["edit"] = means.editNeighbours;
                                   d["min_rank"] = means.rule.minRank;
                                   d["nearest"] = means.rule.nearest;
                                   d["soft"] = means.rule.soft;
                                   d["confidence"] = means.rule.confidence;
                                   d["boxes"] = means.boxes;
                                   d["box_prune"] = means.boxPruneShare;
                                   d["compact"] = means.compact;
                                   return d;
                               })
        .def_readonly("tuned_correct", &Classes::tunedCorrect)
        .def_readonly("tuned_rows", &Classes::tunedRows)
        .def("predict", [](const Classes& c, const Array& x) { return Predict(c.classes, x); })
        .def("votes", [](const Classes& c, const Array& x) { return Votes(c.classes, x); })
        .def("to_json", [](const Classes& c, const std::vector<std::string>& names) { return ClassesToJson(c.classes, names); },
             py::arg("names") = std::vector<std::string>{})
        .def_static("from_json", [](const std::string& json) { return Classes{ClassesFromJson(json), 0, 0}; })
        .def(py::pickle(
            [](const Classes& c) { return py::make_tuple(ClassesToJson(c.classes, {}), c.tunedCorrect, c.tunedRows); },
            [](const py::tuple& state) {
                // Must read the tuple in the order the function above wrote it: JSON text, correct
                // count, row count. The counts travel beside the JSON because ClassesToJson does
                // not take them, and the column names are saved as an empty list.
                return Classes{ClassesFromJson(state[0].cast<std::string>()), state[1].cast<int>(), state[2].cast<int>()};
            }));

    // The argument names are matched to BuildClasses by position, so a parameter added or moved
    // there must be added or moved here too; two neighbours of one type would otherwise swap
    // silently. Arguments up to tune have no default and must be given.
    m.def("build_classes", &BuildClasses, py::arg("x"), py::arg("target"), py::arg("mask"), py::arg("tolerance"),
          py::arg("edit"), py::arg("min_rank"), py::arg("nearest"), py::arg("soft"), py::arg("boxes"),
          py::arg("box_prune"), py::arg("compact"), py::arg("tune"), py::arg("seed") = kDefaultFoldSeed,
          py::arg("plain") = false, py::arg("max_rows") = kMaxRows, py::arg("confidence") = false,
          "One model per class of the target, the target being the table's last column.");
}

}  // namespace torv
