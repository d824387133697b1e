/*
 * Turns class evaluation results into text: two JSON reports and a CSV table of predictions. Both
 * reports are built on the same confusion object, to which the plain evaluation adds its means and
 * the cross-validation adds folds, seed and a list of folds. The JSON type keeps insertion order,
 * so the order of the assignments is the order of the keys in the output.
 */
#include "ClassEvaluationJson.h"

#include <nlohmann/json.hpp>

namespace torv {

namespace {

using Json = nlohmann::ordered_json;

Json MeansJson(const ClassMeans& m)
{
    Json means = {{"tolerance", m.tolerance},
                  {"edit_neighbours", m.editNeighbours},
                  {"min_rank", m.rule.minRank},
                  {"nearest", m.rule.nearest},
                  {"soft", m.rule.soft}};
    if (m.rule.confidence)
        means["confidence"] = true;
    // Reports of the exact terms stay as they were.
    if (m.boxes) {
        means["boxes"] = true;
        means["box_prune_share"] = m.boxPruneShare;
    }
    return means;
}

Json ConfusionObject(const ClassConfusion& c)
{
    Json classes = Json::array();
    for (double value : c.values)
        classes.push_back(ValueText(value));
    const auto accuracy = c.Accuracy();
    // Accuracy may have no value; it is then written as null, so the key is present either way.
    return {{"classes", classes},
            {"confusion", c.counts},
            {"rows", c.Rows()},
            {"correct", c.Correct()},
            {"unknown_class_rows", c.unknownRows},
            {"accuracy", accuracy ? Json(*accuracy) : Json(nullptr)}};
}

std::string Text(const Json& document) { return document.dump(2) + "\n"; }

}  // namespace

std::string ClassEvaluationToJson(const ClassConfusion& confusion, const ClassMeans& means)
{
    Json report = ConfusionObject(confusion);
    report["means"] = MeansJson(means);
    return Text(report);
}

std::string ClassCrossValidationToJson(const ClassCrossValidation& validation)
{
    Json report = {{"folds", validation.folds}, {"seed", validation.seed}};
    // update merges at the top level, so the pooled figures stand beside folds and seed, not in an
    // object of their own.
    report.update(ConfusionObject(validation.confusion));
    Json folds = Json::array();
    for (std::size_t f = 0; f < validation.perFold.size(); ++f) {
        Json item = {{"fold", f + 1}};
        item.update(ConfusionObject(validation.perFold[f]));
        // chosen is read at the fold's own index and must be as long as perFold; fold 1 in the
        // report is entry 0 of both.
        item["means"] = MeansJson(validation.chosen[f]);
        folds.push_back(item);
    }
    report["per_fold"] = folds;
    return Text(report);
}

std::string ClassPredictionsCsv(const std::vector<int>& rows, const std::vector<double>& predicted,
                                const std::vector<double>& actual)
{
    std::string csv = "row,predicted,actual\n";
    // The three vectors run in parallel and rows sets the length, so predicted and actual need at
    // least as many entries.
    for (std::size_t i = 0; i < rows.size(); ++i)
        csv += std::to_string(rows[i]) + "," + ValueText(predicted[i]) + "," + ValueText(actual[i]) + "\n";
    return csv;
}

}  // namespace torv
