/*
 * Writes the evaluation of one model, or a cross-validation, as a JSON report. Both kinds describe
 * the target first and share the helpers for confusion counts and measures, so these keys have the
 * same names at the top level and inside each fold. The helpers append to an ordered object, which
 * makes the order of the calls the order of the keys.
 */
#include "EvaluationJson.h"

#include <nlohmann/json.hpp>

#include "ColumnLabel.h"
#include "core/model/Cp1251.h"

namespace torv {

namespace {

using Json = nlohmann::ordered_json;

Json Value(const std::optional<double>& measure) { return measure ? Json(*measure) : Json(nullptr); }

Json ConfusionJson(const Confusion& c) { return {{"tp", c.tp}, {"fp", c.fp}, {"fn", c.fn}, {"tn", c.tn}}; }

void AddMeasures(Json& into, const Measures& m)
{
    into["accuracy"] = Value(m.accuracy);
    into["precision"] = Value(m.precision);
    into["recall"] = Value(m.recall);
    into["f1"] = Value(m.f1);
}

Json TargetJson(const Model& model)
{
    // Only the first target column is reported; a model without one gets column 0, which
    // ColumnLabel shows as "X0".
    const int column = model.targetColumns.empty() ? 0 : model.targetColumns.front();
    // The value text is held in code page 1251 and has to be converted, since the report is UTF-8.
    return {{"column", column}, {"name", ColumnLabel(model, column)}, {"value", Utf8FromCp1251(model.valueText)},
            {"inverse", model.inverse}};
}

Json EvaluationObject(const Model& model, const Evaluation& evaluation)
{
    Json report = {{"target", TargetJson(model)},
                   {"rows", evaluation.rows},
                   {"class_rows", evaluation.classRows},
                   {"confusion", ConfusionJson(evaluation.confusion)}};
    AddMeasures(report, evaluation.measures);
    report["uncovered_rows"] = evaluation.uncoveredRows;
    Json terms = Json::array();
    // Figures and conditions are paired by position: entry t of the evaluation is printed with the
    // condition of model.terms[t]. The evaluation must therefore come from this model, with its
    // terms in the same order and number.
    for (std::size_t t = 0; t < evaluation.terms.size(); ++t) {
        const TermEvaluation& term = evaluation.terms[t];
        terms.push_back({{"number", term.number},
                         {"condition", TermCondition(model, model.terms[t])},
                         {"target_rows", term.targetRows},
                         {"non_target_rows", term.nonTargetRows},
                         {"precision", Value(term.precision)},
                         {"coverage", Value(term.coverage)},
                         {"lift", Value(term.lift)},
                         {"only_rows", term.onlyRows}});
    }
    report["terms"] = terms;
    return report;
}

// A name that is not UTF-8 is kept readable rather than refused.
std::string Text(const Json& document) { return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n"; }

}  // namespace

std::string EvaluationToJson(const Model& model, const Evaluation& evaluation)
{
    return Text(EvaluationObject(model, evaluation));
}

std::string CrossValidationToJson(const Model& inputs, const CrossValidation& validation)
{
    Json report = {{"target", TargetJson(inputs)},
                   {"folds", validation.folds},
                   {"seed", validation.seed},
                   {"confusion", ConfusionJson(validation.confusion)}};
    AddMeasures(report, validation.measures);
    Json folds = Json::array();
    for (const FoldOutcome& fold : validation.perFold) {
        const Evaluation& e = fold.evaluation;
        // Here "terms" is the number of terms in the fold's model, while in the report of a single
        // evaluation the same key holds the list of terms.
        Json item = {{"fold", fold.fold},
                     {"training_rows", fold.trainingRows},
                     {"terms", fold.termCount},
                     {"rows", e.rows},
                     {"confusion", ConfusionJson(e.confusion)}};
        AddMeasures(item, e.measures);
        item["uncovered_rows"] = e.uncoveredRows;
        folds.push_back(item);
    }
    report["per_fold"] = folds;
    return Text(report);
}

}  // namespace torv
