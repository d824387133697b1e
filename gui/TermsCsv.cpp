/*
 * Writes a model's terms as CSV text, one line per term under a heading line. The same helper
 * writes the measures of the training and the tested table, so both groups keep one order, which
 * the heading must match.
 */
#include "TermsCsv.h"

#include <charconv>

#include "formats/ColumnLabel.h"

namespace torv {

namespace {

// Column labels may hold commas or quotes; a quote inside is doubled, so a"b becomes "a""b".
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// A missing measure leaves its cell empty, but its comma stays.
std::string Shortest(const std::optional<double>& value)
{
    if (!value)
        return {};
    // to_chars gives the shortest text that reads back as the same double, at most 24 characters.
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, *value).ptr);
}

// The measures of one term, each after a comma.
std::string MeasureCells(const TermEvaluation& t)
{
    return ',' + std::to_string(t.targetRows) + ',' + std::to_string(t.nonTargetRows) + ',' + Shortest(t.coverage) + ',' +
           Shortest(t.precision) + ',' + Shortest(t.lift) + ',' + std::to_string(t.onlyRows);
}

}  // namespace

// Both evaluations must list their terms in the model's order.
std::string TermsCsv(const Model& model, const Evaluation& training, const Evaluation* test)
{
    std::string csv = "number,rank,rows,condition,target_rows,non_target_rows,coverage,precision,lift,only_rows,factors";
    if (test != nullptr)
        csv += ",test_target_rows,test_non_target_rows,test_coverage,test_precision,test_lift,test_only_rows";
    csv += "\r\n";
    for (std::size_t i = 0; i < model.terms.size(); ++i) {
        const Term& term = model.terms[i];
        csv += std::to_string(term.number) + ',' + std::to_string(term.rank) + ',' + std::to_string(term.rows.size()) + ',' +
               Quoted(TermCondition(model, term)) + MeasureCells(training.terms[i]) + ',' + std::to_string(term.factors.size());
        if (test != nullptr)
            csv += MeasureCells(test->terms[i]);
        csv += "\r\n";
    }
    return csv;
}

}  // namespace torv
