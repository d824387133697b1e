// torv._core: the core's runs and class models for the Python package. The
// estimators of the package (torv/*.py) check and name what goes in; this
// module copies a NumPy array once into the rows the core takes and hands
// back the models as the core built them.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ColumnLabel.h"
#include "CoveringTerms.h"
#include "Cp1251.h"
#include "Folds.h"
#include "ModelJson.h"
#include "NumberRules.h"
#include "Prediction.h"
#include "Runner.h"
#include "Tuning.h"
#include "Version.h"

namespace py = pybind11;

namespace torv {

namespace {

// Any strides: a DataFrame's array is often column-major, and reading it
// through its strides saves a second copy.
using Array = py::array_t<double, py::array::forcecast>;

void RequireMatrix(const Array& x)
{
    if (x.ndim() != 2)
        throw std::invalid_argument("a table of rows and columns (a 2-d array) is needed, not " +
                                    std::to_string(x.ndim()) + "-d");
}

// The rows of x, with extra (when given) as one more last column.
TableRows RowsOf(const Array& x, const Array* extra = nullptr)
{
    RequireMatrix(x);
    const auto values = x.unchecked<2>();
    const py::ssize_t rows = values.shape(0);
    const py::ssize_t columns = values.shape(1);
    if (extra && (extra->ndim() != 1 || extra->shape(0) != rows))
        throw std::invalid_argument("the target holds " + std::to_string(extra->size()) + " values for " +
                                    std::to_string(rows) + " rows");
    TableRows table(static_cast<std::size_t>(rows));
    for (py::ssize_t r = 0; r < rows; ++r) {
        std::vector<double>& row = table[r];
        row.reserve(columns + (extra ? 1 : 0));
        for (py::ssize_t c = 0; c < columns; ++c)
            row.push_back(values(r, c));
        if (extra)
            row.push_back(extra->unchecked<1>()(r));
    }
    return table;
}

std::vector<int> AllRows(std::size_t count)
{
    std::vector<int> all(count);
    for (std::size_t r = 0; r < count; ++r)
        all[r] = static_cast<int>(r);
    return all;
}

// The exact model of one target value, as the batch command's run builds it.
Model RunExact(const Array& x, int target, const std::string& value, const std::vector<int>& mask, bool inverse,
               double tolerance, bool plain)
{
    const TableRows rows = RowsOf(x);
    CheckTableRows(rows);
    const int columns = static_cast<int>(rows.front().size());
    if (target < 0 || target >= columns)
        throw std::invalid_argument("the target column " + std::to_string(target) + " is outside the table's " +
                                    std::to_string(columns) + " columns");
    for (int col : mask)
        if (col < 0 || col >= columns)
            throw std::invalid_argument("the masked column " + std::to_string(col) + " is outside the table's " +
                                        std::to_string(columns) + " columns");
    // The value is read as the batch command reads --value, and shown as given.
    RunRequest request;
    request.targetColumns = {target};
    request.maskColumns = mask;
    request.valueText = Cp1251FromUtf8(value);
    request.value = request.valueText->empty() ? std::nullopt : std::optional<double>(LeadingNumber(*request.valueText));
    request.inverse = inverse;
    request.tolerance = tolerance;
    request.engine = plain ? EngineKind::Plain : EngineKind::Fast;
    RunOutcome outcome;
    {
        py::gil_scoped_release unlocked;
        outcome = RunRows(rows, request);
    }
    if (!outcome.model) {
        std::string text;
        for (const std::string& message : outcome.messages)
            text += (text.empty() ? "" : "\n") + Utf8FromCp1251(message);
        throw std::invalid_argument(text.empty() ? Utf8FromCp1251(outcome.status) : text);
    }
    return std::move(*outcome.model);
}

// The models of a fitted classifier with what the tune found.
struct Classes {
    ModelClasses classes;
    int tunedCorrect = 0;
    int tunedRows = 0;
};

Classes BuildClasses(const Array& x, const Array& target, const std::vector<int>& mask, double tolerance, int edit,
                     int minRank, bool nearest, double soft, bool tune, std::uint64_t seed, bool plain)
{
    const TableRows rows = RowsOf(x, &target);
    CheckTableRows(rows);
    ClassBuild build;
    build.targetColumn = static_cast<int>(rows.front().size()) - 1;
    build.maskColumns = mask;
    build.engine = plain ? EngineKind::Plain : EngineKind::Fast;
    Classes result;
    ClassMeans& means = result.classes.means;
    means.tolerance = tolerance;
    means.editNeighbours = edit;
    means.rule.minRank = minRank;
    means.rule.nearest = nearest;
    means.rule.soft = soft;
    py::gil_scoped_release unlocked;
    const std::vector<int> all = AllRows(rows.size());
    if (tune) {
        const TuneResult tuned = TuneMeans(rows, all, build, {}, seed);
        result.classes.means = tuned.chosen;
        result.tunedCorrect = tuned.correct;
        result.tunedRows = tuned.rows;
    }
    build.tolerance = result.classes.means.tolerance;
    build.editNeighbours = result.classes.means.editNeighbours;
    result.classes.models = BuildClassModels(rows, all, build);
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
    if (static_cast<std::size_t>(values.shape(1)) + 1 != columns)
        throw std::invalid_argument("the rows hold " + std::to_string(values.shape(1)) + " values, the models " +
                                    std::to_string(columns - 1));
    std::vector<double> row(columns, 0.0);
    for (py::ssize_t r = 0; r < values.shape(0); ++r) {
        for (py::ssize_t c = 0; c < values.shape(1); ++c)
            row[c] = values(r, c);
        each(r, row);
    }
}

py::array_t<int> Predict(const ModelClasses& classes, const Array& x)
{
    py::array_t<int> predicted(x.ndim() == 2 ? x.shape(0) : 0);
    auto out = predicted.mutable_unchecked<1>();
    ForEachRow(classes.models, x, [&](py::ssize_t r, const std::vector<double>& row) {
        out(r) = PredictClass(classes.models, row, classes.means.rule);
    });
    return predicted;
}

// Per row the votes of the classes and the class predicted from them.
std::pair<py::array_t<double>, py::array_t<int>> Votes(const ModelClasses& classes, const Array& x)
{
    const py::ssize_t rows = x.ndim() == 2 ? x.shape(0) : 0;
    const py::ssize_t count = static_cast<py::ssize_t>(classes.models.classes.size());
    py::array_t<double> votes({rows, count});
    py::array_t<int> predicted(rows);
    auto v = votes.mutable_unchecked<2>();
    auto p = predicted.mutable_unchecked<1>();
    ForEachRow(classes.models, x, [&](py::ssize_t r, const std::vector<double>& row) {
        const std::vector<double> distances = TermDistances(classes.models, row);
        const std::vector<double> classVotes = ClassVotes(classes.models, distances, classes.means.rule);
        for (py::ssize_t c = 0; c < count; ++c)
            v(r, c) = classVotes[c];
        p(r) = PredictClassFrom(classes.models, distances, classes.means.rule);
    });
    return {votes, predicted};
}

// For each term the 0-based positions of the rows of x it covers.
std::vector<py::array_t<int>> CoveredRows(const Model& model, const py::array_t<double, py::array::c_style | py::array::forcecast>& x)
{
    if (x.ndim() != 2)
        throw std::invalid_argument("a table of rows and columns (a 2-d array) is needed, not " +
                                    std::to_string(x.ndim()) + "-d");
    const int columns = static_cast<int>(x.shape(1));
    for (const Term& term : model.terms)
        for (const Factor& factor : term.factors)
            if (factor.column > columns)
                throw std::invalid_argument("term " + std::to_string(term.number) + " names column " +
                                            std::to_string(factor.column) + ", beyond the table's " +
                                            std::to_string(columns));
    const TableView view{x.data(), static_cast<std::size_t>(columns), static_cast<int>(x.shape(0)), columns};
    CoveredPositions positions;
    {
        py::gil_scoped_release unlocked;
        positions = CoveredPositionsByTerm(model, view, AllRows(x.shape(0)));
    }
    std::vector<py::array_t<int>> covered;
    for (const std::vector<int>& rows : positions)
        covered.emplace_back(static_cast<py::ssize_t>(rows.size()), rows.data());
    return covered;
}

py::dict FactorDict(const Model& model, const Factor& factor)
{
    py::dict d;
    d["column"] = factor.column - 1;
    d["name"] = ColumnLabel(model, factor.column);
    d["lower"] = factor.lower;
    d["lower_inclusive"] = factor.lowerInclusive;
    d["upper"] = factor.upper;
    d["upper_inclusive"] = factor.upperInclusive;
    return d;
}

// The terms as columns of a table, rows and columns 0-based.
py::dict TermColumns(const Model& model)
{
    py::list number, rank, rows, nonTargetRows, conditions, factors;
    for (const Term& term : model.terms) {
        number.append(term.number);
        rank.append(term.rank);
        py::list covered, others, items;
        for (int row : term.rows)
            covered.append(row - 1);
        for (int row : term.nonTargetRows)
            others.append(row - 1);
        for (const Factor& factor : term.factors)
            items.append(FactorDict(model, factor));
        rows.append(covered);
        nonTargetRows.append(others);
        conditions.append(TermCondition(model, term));
        factors.append(items);
    }
    py::dict columns;
    columns["number"] = number;
    columns["rank"] = rank;
    columns["rows"] = rows;
    columns["conditions"] = conditions;
    columns["factors"] = factors;
    columns["non_target_rows"] = nonTargetRows;
    return columns;
}

// The run model a classes document is written beside: the first class's,
// whose run is the one of its value.
std::string ClassesToJson(const ModelClasses& classes, const std::vector<std::string>& names)
{
    Model run = classes.models.classes.front().model;
    run.columnNames = names;
    return ModelToJson(run, classes);
}

ModelClasses ClassesFromJson(const std::string& json)
{
    std::optional<ModelClasses> classes = ModelClassesFromJson(json);
    if (!classes)
        throw ModelFormatError("the model holds no classes");
    return std::move(*classes);
}

}  // namespace

}  // namespace torv

PYBIND11_MODULE(_core, m)
{
    using namespace torv;
    m.doc() = "The TORV core: exact models of one target value and the class models.";
    m.attr("__version__") = kVersion;
    m.attr("MAX_ROWS") = kMaxRows;
    m.attr("MAX_COLUMNS") = kMaxCols;
    py::register_exception<ModelFormatError>(m, "ModelFormatError", PyExc_ValueError);

    py::class_<Model>(m, "Model")
        .def_readonly("row_count", &Model::rowCount)
        .def_readonly("column_count", &Model::columnCount)
        .def_readwrite("column_names", &Model::columnNames)
        .def_property_readonly("target", [](const Model& model) { return model.targetColumns.front() - 1; })
        .def_property_readonly("value_text", [](const Model& model) { return Utf8FromCp1251(model.valueText); })
        .def_readonly("value", &Model::value)
        .def_property_readonly("mask",
                               [](const Model& model) {
                                   std::vector<int> mask;
                                   for (int col : model.maskColumns)
                                       mask.push_back(col - 1);
                                   return mask;
                               })
        .def_readonly("inverse", &Model::inverse)
        .def_readonly("tolerance", &Model::tolerance)
        .def_readonly("target_rows", &Model::targetRows)
        .def_readonly("non_target_rows", &Model::nonTargetRows)
        .def_readonly("collisions", &Model::collisions)
        .def("term_columns", &TermColumns)
        .def("covered_rows", &CoveredRows)
        .def("to_json", [](const Model& model) { return ModelToJson(model); })
        .def_static("from_json", [](const std::string& json) { return ModelFromJson(json); })
        .def(py::pickle([](const Model& model) { return ModelToJson(model); },
                        [](const std::string& json) { return ModelFromJson(json); }));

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
                                   const ClassMeans& means = c.classes.means;
                                   py::dict d;
                                   d["tolerance"] = means.tolerance;
                                   d["edit"] = means.editNeighbours;
                                   d["min_rank"] = means.rule.minRank;
                                   d["nearest"] = means.rule.nearest;
                                   d["soft"] = means.rule.soft;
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
                return Classes{ClassesFromJson(state[0].cast<std::string>()), state[1].cast<int>(), state[2].cast<int>()};
            }));

    m.def("run_exact", &RunExact, py::arg("x"), py::arg("target"), py::arg("value"), py::arg("mask"),
          py::arg("inverse"), py::arg("tolerance"), py::arg("plain") = false,
          "The exact model of one target value of a table; ValueError with the core's message when the rows "
          "cannot be a table or the run is refused.");
    m.def("build_classes", &BuildClasses, py::arg("x"), py::arg("target"), py::arg("mask"), py::arg("tolerance"),
          py::arg("edit"), py::arg("min_rank"), py::arg("nearest"), py::arg("soft"), py::arg("tune"),
          py::arg("seed") = kDefaultFoldSeed, py::arg("plain") = false,
          "One model per class of the target, the target being the table's last column.");
}
