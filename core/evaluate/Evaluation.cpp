#include "Evaluation.h"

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
    m.f1 = Ratio(2.0 * c.tp, 2.0 * c.tp + c.fp + c.fn);
    return m;
}

Evaluation Evaluate(const Model& model, const TableView& table)
{
    std::vector<int> rows(table.rowCount);
    std::iota(rows.begin(), rows.end(), 0);
    return Evaluate(model, table, rows);
}

Evaluation Evaluate(const Model& model, const TableView& table, const std::vector<int>& rows)
{
    Evaluation result;
    result.rows = static_cast<int>(rows.size());
    result.terms.resize(model.terms.size());
    for (std::size_t t = 0; t < model.terms.size(); ++t)
        result.terms[t].number = model.terms[t].number;
    result.perRow.reserve(rows.size());

    for (const int index : rows) {
        const double* values = table.Row(index);
        RowEvaluation row;
        row.row = index + 1;
        row.actual = InModelClass(model, values);
        std::size_t firstCovering = 0;
        for (std::size_t t = 0; t < model.terms.size(); ++t) {
            if (!model.terms[t].Covers(values))
                continue;
            if (row.terms.empty())
                firstCovering = t;
            row.terms.push_back(model.terms[t].number);
            TermEvaluation& term = result.terms[t];
            ++(row.actual ? term.targetRows : term.nonTargetRows);
        }
        if (row.terms.size() == 1)
            ++result.terms[firstCovering].onlyRows;
        row.predicted = !row.terms.empty();
        result.classRows += row.actual ? 1 : 0;
        result.uncoveredRows += row.predicted ? 0 : 1;
        Confusion& c = result.confusion;
        ++(row.predicted ? (row.actual ? c.tp : c.fp) : (row.actual ? c.fn : c.tn));
        result.perRow.push_back(std::move(row));
    }

    result.measures = MeasuresOf(result.confusion);
    const double classShare = result.rows == 0 ? 0.0 : static_cast<double>(result.classRows) / result.rows;
    for (TermEvaluation& term : result.terms) {
        term.precision = Ratio(term.targetRows, term.targetRows + term.nonTargetRows);
        term.coverage = Ratio(term.targetRows, result.classRows);
        if (term.precision)
            term.lift = Ratio(*term.precision, classShare);
    }
    return result;
}

}  // namespace torv
