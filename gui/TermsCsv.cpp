#include "TermsCsv.h"

#include <charconv>

#include "ColumnLabel.h"

namespace torv {

namespace {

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

std::string Shortest(const std::optional<double>& value)
{
    if (!value)
        return {};
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, *value).ptr);
}

}  // namespace

std::string TermsCsv(const Model& model, const Evaluation* test)
{
    std::string csv = "number,rank,rows,condition";
    if (test != nullptr)
        csv += ",test_target_rows,test_non_target_rows,test_precision";
    csv += "\r\n";
    for (std::size_t i = 0; i < model.terms.size(); ++i) {
        const Term& term = model.terms[i];
        csv += std::to_string(term.number) + ',' + std::to_string(term.rank) + ',' + std::to_string(term.rows.size()) + ',' +
               Quoted(TermCondition(model, term));
        if (test != nullptr) {
            const TermEvaluation& tested = test->terms[i];
            csv += ',' + std::to_string(tested.targetRows) + ',' + std::to_string(tested.nonTargetRows) + ',' +
                   Shortest(tested.precision);
        }
        csv += "\r\n";
    }
    return csv;
}

}  // namespace torv
