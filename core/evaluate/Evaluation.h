#pragma once

#include <optional>
#include <vector>

#include "core/model/Model.h"
#include "TableView.h"

namespace torv {

// Whether a row is in the model's class: its target equals the value, or
// differs from it under the inverse model.
bool InModelClass(const Model& model, const double* row);

struct Confusion {
    int tp = 0;
    int fp = 0;
    int fn = 0;
    int tn = 0;

    int Rows() const { return tp + fp + fn + tn; }
    Confusion& operator+=(const Confusion& other);
};

// A measure whose denominator is zero has no value.
struct Measures {
    std::optional<double> accuracy;
    std::optional<double> precision;
    std::optional<double> recall;
    std::optional<double> f1;
};

Measures MeasuresOf(const Confusion& confusion);

struct RowEvaluation {
    int row = 0;             // 1-based row of the evaluated table
    std::vector<int> terms;  // the numbers of the terms that cover it, ascending
    bool predicted = false;  // some term covers it
    bool actual = false;     // it is in the model's class
};

struct TermEvaluation {
    int number = 0;
    int targetRows = 0;     // covered rows in the model's class
    int nonTargetRows = 0;  // covered rows outside it
    std::optional<double> precision;  // of its covered rows, the share in the class
    std::optional<double> coverage;   // of the class rows, the share it covers
    std::optional<double> lift;       // its precision over the class share of all rows
    int onlyRows = 0;                 // rows no other term covers
};

struct Evaluation {
    int rows = 0;
    int classRows = 0;
    Confusion confusion;
    Measures measures;
    int uncoveredRows = 0;
    std::vector<TermEvaluation> terms;  // in the model's order
    std::vector<RowEvaluation> perRow;  // in the order evaluated
};

// Applies the model's terms to every row of the table. The table must have
// the columns the model's factors and target name.
Evaluation Evaluate(const Model& model, const TableView& table);

// The same over the given 0-based rows only, in that order.
Evaluation Evaluate(const Model& model, const TableView& table, const std::vector<int>& rows);

// The reference the fast Evaluate is checked against: every term tested on
// every row as Term::Covers tests it. The same result, more slowly.
Evaluation EvaluatePlain(const Model& model, const TableView& table, const std::vector<int>& rows);

}  // namespace torv
