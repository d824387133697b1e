#include "EvaluationJson.h"

#include <nlohmann/json.hpp>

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

Json EvaluationObject(const Evaluation& evaluation)
{
    Json report = {{"rows", evaluation.rows}, {"class_rows", evaluation.classRows}, {"confusion", ConfusionJson(evaluation.confusion)}};
    AddMeasures(report, evaluation.measures);
    report["uncovered_rows"] = evaluation.uncoveredRows;
    Json terms = Json::array();
    for (const TermEvaluation& term : evaluation.terms)
        terms.push_back({{"number", term.number},
                         {"target_rows", term.targetRows},
                         {"non_target_rows", term.nonTargetRows},
                         {"precision", Value(term.precision)},
                         {"coverage", Value(term.coverage)},
                         {"lift", Value(term.lift)},
                         {"only_rows", term.onlyRows}});
    report["terms"] = terms;
    return report;
}

std::string Text(const Json& document) { return document.dump(2) + "\n"; }

}  // namespace

std::string EvaluationToJson(const Evaluation& evaluation) { return Text(EvaluationObject(evaluation)); }

std::string CrossValidationToJson(const CrossValidation& validation)
{
    Json report = {{"folds", validation.folds}, {"seed", validation.seed}, {"confusion", ConfusionJson(validation.confusion)}};
    AddMeasures(report, validation.measures);
    Json folds = Json::array();
    for (const FoldOutcome& fold : validation.perFold) {
        const Evaluation& e = fold.evaluation;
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
