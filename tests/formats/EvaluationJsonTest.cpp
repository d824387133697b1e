/*
 * Builds a small model and evaluation by hand, turns them into JSON or CSV text, and checks that
 * text. The JSON tests parse the output again and look fields up by key, so key order and spacing
 * are free. The CSV test compares the whole string, so a changed separator or line end fails it.
 * The fixtures are plain values shared by all the tests, and the cross-validation test reuses the
 * evaluation for both folds.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "formats/EvaluationJson.h"
#include "formats/PredictionsCsv.h"

namespace torv {

namespace {

using Json = nlohmann::json;

// Columns are numbered from 1, so target column 2 takes the name "kind". The second term has no
// factors.
Model TwoTerms()
{
    Model model;
    model.columnNames = {"a", "kind"};
    model.targetColumns = {2};
    model.valueText = "1";
    model.terms = {Term{1, 1, {1}, {Factor{1, 0.5, true, 2.0, false}}, {}}, Term{2, 0, {}, {}, {}}};
    return model;
}

Evaluation Sample()
{
    Evaluation e;
    e.rows = 3;
    e.classRows = 1;
    // The order is tp, fp, fn, tn. It gives accuracy (1 + 1) / 3, precision 1 / 2 and recall 1 /
    // 1, the figures expected below.
    e.confusion = {1, 1, 0, 1};
    e.measures = MeasuresOf(e.confusion);
    e.uncoveredRows = 1;
    e.terms = {TermEvaluation{1, 1, 0, 1.0, 1.0, 3.0, 1}, TermEvaluation{2, 0, 0, std::nullopt, 0.0, std::nullopt, 0}};
    e.perRow = {RowEvaluation{1, {1, 2}, true, true}, RowEvaluation{2, {2}, true, false}, RowEvaluation{3, {}, false, false}};
    return e;
}

TEST(EvaluationJson, HoldsTheFiguresAndNullForAMeasureWithoutValue)
{
    const Json doc = Json::parse(EvaluationToJson(TwoTerms(), Sample()));
    EXPECT_EQ(doc["target"], Json({{"column", 2}, {"name", "kind"}, {"value", "1"}, {"inverse", false}}));
    EXPECT_EQ(doc["rows"], 3);
    EXPECT_EQ(doc["confusion"], Json({{"tp", 1}, {"fp", 1}, {"fn", 0}, {"tn", 1}}));
    EXPECT_EQ(doc["accuracy"], 2.0 / 3);
    EXPECT_EQ(doc["precision"], 0.5);
    EXPECT_EQ(doc["recall"], 1.0);
    EXPECT_EQ(doc["uncovered_rows"], 1);
    ASSERT_EQ(doc["terms"].size(), 2u);
    EXPECT_EQ(doc["terms"][0]["lift"], 3.0);
    EXPECT_EQ(doc["terms"][0]["condition"], "0.5 <= a < 2");
    EXPECT_EQ(doc["terms"][0]["only_rows"], 1);
    EXPECT_TRUE(doc["terms"][1]["precision"].is_null());
    EXPECT_TRUE(doc["terms"][1]["lift"].is_null());
}

TEST(EvaluationJson, CrossValidationHoldsThePooledAndEachFold)
{
    CrossValidation v;
    v.folds = 2;
    v.seed = 7;
    v.perFold = {FoldOutcome{1, 5, 2, Sample()}, FoldOutcome{2, 4, 0, Sample()}};
    // The sum of the two folds' {1, 1, 0, 1}. F1 is then 2·2 / (2·2 + 2 + 0) = 2/3.
    v.confusion = {2, 2, 0, 2};
    v.measures = MeasuresOf(v.confusion);
    const Json doc = Json::parse(CrossValidationToJson(TwoTerms(), v));
    EXPECT_EQ(doc["target"]["name"], "kind");
    EXPECT_EQ(doc["folds"], 2);
    EXPECT_EQ(doc["seed"], 7);
    EXPECT_EQ(doc["confusion"]["tp"], 2);
    EXPECT_EQ(doc["f1"], 2.0 / 3);
    ASSERT_EQ(doc["per_fold"].size(), 2u);
    EXPECT_EQ(doc["per_fold"][1]["fold"], 2);
    EXPECT_EQ(doc["per_fold"][1]["training_rows"], 4);
    EXPECT_EQ(doc["per_fold"][0]["terms"], 2);
    EXPECT_EQ(doc["per_fold"][0]["confusion"]["fp"], 1);
}

TEST(PredictionsCsv, ListsEveryRowWithItsTerms)
{
    // Terms within a field are separated by spaces, and a row that no term covers keeps an empty
    // field, as in "3,,0,0".
    EXPECT_EQ(PredictionsCsv(Sample()), "row,terms,predicted,actual\n1,1 2,1,1\n2,2,1,0\n3,,0,0\n");
}

}  // namespace

}  // namespace torv
