/*
 * Lays out two summaries as text: one model's evaluation with a line per term, and a
 * cross-validation with a line per fold. Both name the target through TargetText and print the
 * confusion table and measures through PrintConfusionAndMeasures. The widths given to Right repeat
 * those of the literal heading lines, so a heading and its widths must change together.
 */
#include "EvaluationSummary.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "formats/ColumnLabel.h"
#include "core/model/Cp1251.h"

namespace torv {

namespace {

// A measure with four decimals, or "-" where it has no value.
std::string Figure(const std::optional<double>& value, int decimals = 4)
{
    // A measure without a value must not look like a measured zero, which prints as 0.0000.
    if (!value)
        return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    return text;
}

// A text as wide as its column or wider is returned uncut, so a large number pushes its line to
// the right and stays readable.
std::string Right(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Right(int number, std::size_t width) { return Right(std::to_string(number), width); }

void PrintConfusionAndMeasures(const Confusion& c, const Measures& m, std::ostream& out)
{
    // The widths 12 and 13 make the counts end under the last character of their headings, at
    // positions 25 and 38.
    out << "              predicted 1  predicted 0\n"
        << "  actual 1   " << Right(c.tp, 12) << Right(c.fn, 13) << '\n'
        << "  actual 0   " << Right(c.fp, 12) << Right(c.tn, 13) << '\n'
        << '\n'
        << "  accuracy   " << Right(Figure(m.accuracy), 8) << '\n'
        << "  precision  " << Right(Figure(m.precision), 8) << '\n'
        << "  recall     " << Right(Figure(m.recall), 8) << '\n'
        << "  f1         " << Right(Figure(m.f1), 8) << '\n';
}

std::string TargetText(const Model& model)
{
    // An inverse model's class is the rows that do not hold the value, hence the other sign. Only
    // the first target column is named, and there must be one.
    return ColumnLabel(model, model.targetColumns.front()) + (model.inverse ? " != " : " = ") + Utf8FromCp1251(model.valueText);
}

}  // namespace

void PrintEvaluation(const Model& model, const Evaluation& e, std::ostream& out)
{
    out << "Target: " << TargetText(model) << ", " << model.terms.size() << " terms\n";
    out << "Rows: " << e.rows << ", in the class: " << e.classRows << ", covered by no term: " << e.uncoveredRows << "\n\n";
    PrintConfusionAndMeasures(e.confusion, e.measures, out);
    out << "\n  term  target rows  non-target rows  precision  coverage     lift  only rows  factors\n";
    // The index i serves both lists: e.terms must follow the order of model.terms and be no
    // longer, or the factors shown would belong to another term.
    for (std::size_t i = 0; i < e.terms.size(); ++i) {
        const TermEvaluation& t = e.terms[i];
        out << Right(t.number, 6) << Right(t.targetRows, 13) << Right(t.nonTargetRows, 17) << Right(Figure(t.precision), 11)
            << Right(Figure(t.coverage), 10) << Right(Figure(t.lift, 3), 9) << Right(t.onlyRows, 11) << "  "
            << TermCondition(model, model.terms[i]) << '\n';
    }
}

void PrintCrossValidation(const Model& inputs, const CrossValidation& v, std::ostream& out)
{
    out << "Cross-validation of " << TargetText(inputs) << ": " << v.folds << " folds, seed " << v.seed << "\n\n"
        << "  fold  training rows  terms  rows     tp     fp     fn     tn  accuracy  precision  recall      f1\n";
    for (const FoldOutcome& f : v.perFold) {
        const Evaluation& e = f.evaluation;
        out << Right(f.fold, 6) << Right(f.trainingRows, 15) << Right(f.termCount, 7) << Right(e.rows, 6)
            << Right(e.confusion.tp, 7) << Right(e.confusion.fp, 7) << Right(e.confusion.fn, 7) << Right(e.confusion.tn, 7)
            << Right(Figure(e.measures.accuracy), 10) << Right(Figure(e.measures.precision), 11)
            << Right(Figure(e.measures.recall), 8) << Right(Figure(e.measures.f1), 8) << '\n';
    }
    out << "\nPooled over the folds:\n\n";
    // The pooled figures are taken from v as they are, not averaged from the lines above.
    PrintConfusionAndMeasures(v.confusion, v.measures, out);
}

}  // namespace torv
