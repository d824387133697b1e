#pragma once

#include <string>
#include <vector>

#include "core/evaluate/Evaluation.h"
#include "core/model/Model.h"
#include "core/evaluate/TableView.h"
#include "WrittenBounds.h"

namespace torv {

// The lowest and highest value a column shows in a picture.
struct ValueRange {
    double low = 0.0;
    double high = 0.0;
};

// How a column's values lie: whether they repeat (fewer distinct values
// than half the rows), and then the least gap between two of them.
struct ColumnSpacing {
    bool repeats = false;
    double gap = 0.0;
};

// A model together with a copy of the table it was found on, and what the
// pictures need of both: which rows are in the class, which rows each term
// covers and the range of every column. The copy lets the window show the
// model after the form has opened another table.
struct ModelData {
    Model model;
    std::vector<double> values;  // row-major, columnCount values a row
    int rowCount = 0;
    int columnCount = 0;
    std::vector<bool> inClass;                 // by 0-based row
    std::vector<std::vector<int>> coveredRows; // by term index: 0-based rows, ascending, of either class
    // By term index: where the bounds as the report writes them would admit
    // other rows than the exact ones, which coveredRows and every mark follow.
    std::vector<WrittenDifference> written;
    std::vector<ValueRange> ranges;            // by 0-based column
    std::vector<ColumnSpacing> spacing;        // by 0-based column
    // The model applied to the table it was found on: each term's measures
    // as the batch command's apply gives them.
    Evaluation training;
    // With class models: the class of each row (an index into classNames),
    // which the pictures colour the rows by; empty for a single model.
    std::vector<int> rowClass;
    std::vector<std::string> classNames;  // UTF-8, the values as texts

    TableView View() const;
    double Value(int row, int column1) const { return values[static_cast<std::size_t>(row) * columnCount + column1 - 1]; }
    // The range a factor's axis spans: its column's values and its finite bounds.
    ValueRange AxisRange(const Factor& factor) const;
};

// The table must have the model's columns.
ModelData MakeModelData(Model model, const TableView& table);

// The same with the classes of the rows given for the pictures.
ModelData MakeModelData(Model model, const TableView& table, std::vector<int> rowClass, std::vector<std::string> classNames);

// "1, 2, 5": 1-based row numbers for people to read.
std::string RowList(const std::vector<int>& rows0);

}  // namespace torv
