/*
 * Applies a model's terms to rows of a table and turns the matches into counts and ratios. Both
 * evaluation routes hand Tally one list of covering terms per row and differ only in how that list
 * is found. Tally fills the row, term and confusion counts in a single pass, then derives the
 * ratios, which need the finished totals.
 */
#include "Evaluation.h"

#include "CoveringTerms.h"

#include <numeric>

namespace torv {

namespace {

std::optional<double> Ratio(double numerator, double denominator)
{
    if (denominator == 0.0)
        return std::nullopt;
    return numerator / denominator;
}

}  // namespace

bool InModelClass(const Model& model, const double* row)
{
    // Target columns are numbered from 1 while row is indexed from 0, and only the first target
    // column decides the class.
    const bool equal = row[model.targetColumns.front() - 1] == model.value;
    return model.inverse ? !equal : equal;
}

Confusion& Confusion::operator+=(const Confusion& other)
{
    tp += other.tp;
    fp += other.fp;
    fn += other.fn;
    tn += other.tn;
    return *this;
}

Measures MeasuresOf(const Confusion& c)
{
    Measures m;
    m.accuracy = Ratio(c.tp + c.tn, c.Rows());
    m.precision = Ratio(c.tp, c.tp + c.fp);
    m.recall = Ratio(c.tp, c.tp + c.fn);
    // Computed from the counts, so it can exist where precision does not: tp 0, fp 0, fn 2 gives 0
    // / 2 = 0, though precision is empty.
    m.f1 = Ratio(2.0 * c.tp, 2.0 * c.tp + c.fp + c.fn);
    return m;
}

namespace {

// The figures of an evaluation from the terms that cover each row.
Evaluation Tally(const Model& model, const TableView& table, const std::vector<int>& rows, CoveringTerms covering)
{
    Evaluation result;
    result.rows = static_cast<int>(rows.size());
    result.terms.resize(model.terms.size());
    for (std::size_t t = 0; t < model.terms.size(); ++t)
        result.terms[t].number = model.terms[t].number;
    result.perRow.reserve(rows.size());

    for (std::size_t i = 0; i < rows.size(); ++i) {
        RowEvaluation row;
        row.row = rows[i] + 1;
        row.actual = InModelClass(model, table.Row(rows[i]));
        // Read before the move below takes the list out of covering[i].
        row.predicted = !covering[i].empty();
        if (covering[i].size() == 1)
            ++result.terms[covering[i].front()].onlyRows;
        // The indices become the terms' numbers in place.
        row.terms = std::move(covering[i]);
        // t is a reference that first indexes result.terms and is then overwritten with the term's
        // number, so the counting has to come first.
        for (int& t : row.terms) {
            TermEvaluation& term = result.terms[t];
            ++(row.actual ? term.targetRows : term.nonTargetRows);
            t = term.number;
        }
        result.classRows += row.actual ? 1 : 0;
        result.uncoveredRows += row.predicted ? 0 : 1;
        Confusion& c = result.confusion;
        ++(row.predicted ? (row.actual ? c.tp : c.fp) : (row.actual ? c.fn : c.tn));
        result.perRow.push_back(std::move(row));
    }

    result.measures = MeasuresOf(result.confusion);
    // With no rows the share is 0, which leaves every lift empty.
    const double classShare = result.rows == 0 ? 0.0 : static_cast<double>(result.classRows) / result.rows;
    for (TermEvaluation& term : result.terms) {
        term.precision = Ratio(term.targetRows, term.targetRows + term.nonTargetRows);
        term.coverage = Ratio(term.targetRows, result.classRows);
        // A term that covers no row has no precision and so no lift. Precision 0.75 with a class
        // share of 0.25 gives a lift of 3.
        if (term.precision)
            term.lift = Ratio(*term.precision, classShare);
    }
    return result;
}

std::vector<int> AllRows(const TableView& table)
{
    std::vector<int> rows(table.rowCount);
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

}  // namespace

Evaluation Evaluate(const Model& model, const TableView& table) { return Evaluate(model, table, AllRows(table)); }

Evaluation Evaluate(const Model& model, const TableView& table, const std::vector<int>& rows)
{
    return Tally(model, table, rows, CoveringTermsFast(model, table, rows));
}

Evaluation EvaluatePlain(const Model& model, const TableView& table, const std::vector<int>& rows)
{
    return Tally(model, table, rows, CoveringTermsPlain(model, table, rows));
}

}  // namespace torv
