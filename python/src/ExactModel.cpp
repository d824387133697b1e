// The exact model of one target value, as a run of the batch command
// builds it, and what Python asks of it.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ArrayRows.h"
#include "Bindings.h"
#include "formats/ColumnLabel.h"
#include "core/evaluate/CoveringTerms.h"
#include "core/model/Cp1251.h"
#include "formats/ModelJson.h"
#include "core/model/NumberRules.h"
#include "core/run/Runner.h"

namespace py = pybind11;

namespace torv {

namespace {

// The exact model of one target value, as the batch command's run builds it.
Model RunExact(const Array& x, int target, const std::string& value, const std::vector<int>& mask, bool inverse,
               double tolerance, bool plain, int maxRows)
{
    // RowsOf turns the array into the core's own rows, so the run further down can work without
    // touching a Python object.
    const TableRows rows = RowsOf(x);
    // This check has to stay ahead of rows.front(), which must not be called on an empty table.
    CheckTableRows(rows, maxRows);
    const int columns = static_cast<int>(rows.front().size());
    // Columns count from 0 here, so a table of 5 columns takes targets 0 to 4. A negative index is
    // refused, not counted from the end as Python would.
    if (target < 0 || target >= columns)
        throw std::invalid_argument("the target column " + std::to_string(target) + " is outside the table's " +
                                    std::to_string(columns) + " columns");
    for (int col : mask)
        if (col < 0 || col >= columns)
            throw std::invalid_argument("the masked column " + std::to_string(col) + " is outside the table's " +
                                        std::to_string(columns) + " columns");
    // The value is read as the batch command reads --value, and shown as given.
    RunRequest request;
    // The request takes 0-based columns, while the finished Model holds 1-based ones; the target
    // and mask properties below subtract the one again.
    request.targetColumns = {target};
    request.maskColumns = mask;
    // Python hands over UTF-8 but the core keeps its text in CP1251, so the value is converted
    // here and converted back by value_text.
    request.valueText = Cp1251FromUtf8(value);
    // An empty text leaves the number unset rather than making it 0. The explicit optional gives
    // both branches of the conditional a common type.
    request.value = request.valueText->empty() ? std::nullopt : std::optional<double>(LeadingNumber(*request.valueText));
    request.inverse = inverse;
    request.tolerance = tolerance;
    request.engine = plain ? EngineKind::Plain : EngineKind::Fast;
    request.maxRows = maxRows;
    RunOutcome outcome;
    {
        // Other Python threads may run during the search, as rows, request and outcome are plain
        // C++ data. The block ends before anything is thrown or returned to Python, so the lock is
        // held again by then.
        py::gil_scoped_release unlocked;
        outcome = RunRows(rows, request);
    }
    // No model means the run was refused. Its messages are joined one to a line, and the status
    // stands in when there are none; pybind11 raises invalid_argument as ValueError.
    if (!outcome.model) {
        std::string text;
        for (const std::string& message : outcome.messages)
            text += (text.empty() ? "" : "\n") + Utf8FromCp1251(message);
        throw std::invalid_argument(text.empty() ? Utf8FromCp1251(outcome.status) : text);
    }
    return std::move(*outcome.model);
}

// For each term the 0-based positions of the rows of x it covers.
std::vector<py::array_t<int>> CoveredRows(const Model& model, const py::array_t<double, py::array::c_style | py::array::forcecast>& x)
{
    // shape(1) exists only with two dimensions, so this test comes first.
    if (x.ndim() != 2)
        throw std::invalid_argument("a table of rows and columns (a 2-d array) is needed, not " +
                                    std::to_string(x.ndim()) + "-d");
    const int columns = static_cast<int>(x.shape(1));
    // The model may be applied to another table than its own, so its columns are checked before
    // any row is read. Factor columns are 1-based: with 4 columns, column 4 passes and column 5
    // throws.
    for (const Term& term : model.terms)
        for (const Factor& factor : term.factors)
            if (factor.column > columns)
                throw std::invalid_argument("term " + std::to_string(term.number) + " names column " +
                                            std::to_string(factor.column) + ", beyond the table's " +
                                            std::to_string(columns));
    // The view reads x's buffer in place. The c_style flag makes the rows contiguous, so with 4
    // columns the value at row 2, column 1 lies at index 2 * 4 + 1 = 9.
    const TableView view{x.data(), static_cast<std::size_t>(columns), static_cast<int>(x.shape(0)), columns};
    CoveredPositions positions;
    {
        py::gil_scoped_release unlocked;
        positions = CoveredPositionsByTerm(model, view, AllRows(x.shape(0)));
    }
    std::vector<py::array_t<int>> covered;
    // Given no base object, array_t copies the numbers, so the arrays outlive positions. This
    // creates Python objects and so must stay outside the unlocked block.
    for (const std::vector<int>& rows : positions)
        covered.emplace_back(static_cast<py::ssize_t>(rows.size()), rows.data());
    return covered;
}

// Only the stored column number is shifted to 0-based; ColumnLabel is given the model's 1-based
// one. A side without a wall holds an infinite bound.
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
    // These lists run in parallel: entry i of each belongs to the i-th term, so every pass of the
    // loop must append once to each.
    py::list number, rank, rows, nonTargetRows, conditions, factors;
    for (const Term& term : model.terms) {
        number.append(term.number);
        rank.append(term.rank);
        // A py::list is a handle and append keeps a reference, so each term needs fresh lists;
        // ones made outside the loop would be shared by the terms.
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

}  // namespace

void BindExactModel(py::module_& m)
{
    py::class_<Model>(m, "Model")
        .def_readonly("row_count", &Model::rowCount)
        .def_readonly("column_count", &Model::columnCount)
        .def_readwrite("column_names", &Model::columnNames)
        .def_property_readonly("target", [](const Model& model) { return model.targetColumns.front() - 1; })
        .def_property_readonly("value_text", [](const Model& model) { return Utf8FromCp1251(model.valueText); })
        .def_readonly("value", &Model::value)
        .def_property_readonly("mask",
                               [](const Model& model) {
                                   // The 1-based columns are shifted into a new list, which can be
                                   // passed back to run_exact as its mask.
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

    m.def("run_exact", &RunExact, py::arg("x"), py::arg("target"), py::arg("value"), py::arg("mask"),
          py::arg("inverse"), py::arg("tolerance"), py::arg("plain") = false, py::arg("max_rows") = kMaxRows,
          "The exact model of one target value of a table; ValueError with the core's message when the rows "
          "cannot be a table or the run is refused.");
}

}  // namespace torv
