/*
 * Checks the JSON form of a model in both directions. Valid models are written and read back to
 * show that nothing is lost, down to the last bit of a bound, and the written text is parsed
 * separately to pin its keys and encoding. Broken documents are mostly made by editing one place
 * in the JSON of the shared sample, and reading them must raise ModelFormatError with a message
 * naming that place. The sample's sizes therefore matter throughout: the expected messages quote
 * its 4 columns and 9 rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "formats/ModelJson.h"

namespace torv {

namespace {

using Json = nlohmann::json;

// Doubles whose shortest decimal text is long or unusual.
const double kAwkward[] = {0.1 + 0.2, 1.0 / 3, -2.5e-310, std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(), -0.0, 123456789.00000001, 5e-324};

// The refusal cases edit this model by position, so it must keep at least three terms, two factors
// in the first term and two rows in the third. Changing rowCount or columnCount also changes the
// ranges in their expected messages.
Model Sample()
{
    Model model;
    model.tablePath = "/data/таблица.txt";
    model.rowCount = 9;
    model.columnCount = 4;
    model.columnNames = {"sepal length", "вес", "x\"y", "class"};
    model.targetColumns = {4};
    model.valueText = "\xE4\xE0";  // "да" in Windows-1251
    model.value = 0.0;
    model.maskColumns = {2};
    model.inverse = true;
    model.targetRows = 5;
    model.nonTargetRows = 4;
    model.collisions = 1;
    int number = 0;
    // One term per awkward bound, numbered from 1. The bound is used as it is in the first factor
    // and negated in the second, so both signs are written; for -0.0 that gives a lower bound of
    // -0.0 and one of +0.0. For the largest double, bound + 1 rounds back to the same value, which
    // leaves both limits equal.
    for (const double bound : kAwkward)
        model.terms.push_back(Term{++number, 2, {1, 9}, {Factor{1, bound, true, bound + 1, false}, Factor{3, -bound, false, 7, true}}, {}});
    return model;
}

TEST(ModelJson, ReadsBackTheSameModelWithTheSameDoubles)
{
    const Model model = Sample();
    const Model back = ModelFromJson(ModelToJson(model));
    EXPECT_EQ(back.tablePath, model.tablePath);
    EXPECT_EQ(back.rowCount, model.rowCount);
    EXPECT_EQ(back.columnCount, model.columnCount);
    EXPECT_EQ(back.columnNames, model.columnNames);
    EXPECT_EQ(back.targetColumns, model.targetColumns);
    EXPECT_EQ(back.valueText, model.valueText);
    EXPECT_EQ(back.maskColumns, model.maskColumns);
    EXPECT_EQ(back.inverse, model.inverse);
    EXPECT_EQ(back.collisions, model.collisions);
    // Must stop the test on a difference, since the loop indexes both lists by the size of the
    // original. The factor count below is asserted for the same reason.
    ASSERT_EQ(back.terms.size(), model.terms.size());
    for (std::size_t t = 0; t < model.terms.size(); ++t) {
        const Term& a = model.terms[t];
        const Term& b = back.terms[t];
        EXPECT_EQ(b.number, a.number);
        EXPECT_EQ(b.rows, a.rows);
        ASSERT_EQ(b.factors.size(), a.factors.size());
        for (std::size_t f = 0; f < a.factors.size(); ++f) {
            EXPECT_EQ(b.factors[f].column, a.factors[f].column);
            // Bit for bit, so that -0 stays -0.
            EXPECT_EQ(std::signbit(b.factors[f].lower), std::signbit(a.factors[f].lower));
            // Exact comparison without a tolerance: a writer that rounds to fewer digits than a
            // double needs would fail here. Equality alone treats -0.0 and 0.0 as the same, which
            // is why the sign is compared separately.
            EXPECT_EQ(b.factors[f].lower, a.factors[f].lower) << "term " << a.number;
            EXPECT_EQ(b.factors[f].upper, a.factors[f].upper) << "term " << a.number;
            EXPECT_EQ(b.factors[f].lowerInclusive, a.factors[f].lowerInclusive);
            EXPECT_EQ(b.factors[f].upperInclusive, a.factors[f].upperInclusive);
        }
    }
}

TEST(ModelJson, AnOpenSideIsWrittenNullAndReadBackOpen)
{
    // JSON has no way to write infinity, so an unbounded side needs a form of its own. It is null
    // in the text and infinity in memory.
    constexpr double kOpen = std::numeric_limits<double>::infinity();
    Model model = Sample();
    model.terms = {Term{1, 2, {1, 9}, {Factor{1, -kOpen, true, 2.5, false}, Factor{3, 1.0, true, kOpen, true}}, {}}};
    const std::string text = ModelToJson(model);
    const Json factors = Json::parse(text)["terms"][0]["factors"];
    EXPECT_TRUE(factors[0]["lower"].is_null());
    EXPECT_EQ(factors[0]["upper"], 2.5);
    EXPECT_TRUE(factors[1]["upper"].is_null());
    const Model back = ModelFromJson(text);
    ASSERT_EQ(back.terms.size(), 1u);
    EXPECT_EQ(back.terms[0].factors[0].lower, -kOpen);
    EXPECT_EQ(back.terms[0].factors[1].upper, kOpen);
    // Columns count from 1, so the factors look at the first and third values. -1e300 lies below
    // 2.5 and 1e300 above 1.0, so both hold only if the open sides really came back unbounded.
    EXPECT_TRUE(back.terms[0].Covers(std::vector<double>{-1e300, 0.0, 1e300, 0.0}));
}

TEST(ModelJson, WritesTheDocumentedKeysInUtf8)
{
    const Json doc = Json::parse(ModelToJson(Sample()));
    EXPECT_EQ(doc["format"], "torv-model");
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["table"]["names"][1], "вес");
    EXPECT_EQ(doc["target"]["column"], 4);
    EXPECT_EQ(doc["target"]["name"], "class");
    // The model holds this value as the two bytes E4 E0, which are not valid UTF-8, so the writer
    // has to convert it. The column names in the sample are UTF-8 already and must come through
    // unchanged.
    EXPECT_EQ(doc["target"]["value"], "да");
    EXPECT_EQ(doc["target"]["inverse"], true);
    EXPECT_EQ(doc["mask"], Json::array({2}));
    EXPECT_EQ(doc["counts"]["non_target_rows"], 4);
    // The second factor is used because its column name contains a quotation mark, which has to be
    // escaped in the text and restored by the parser.
    const Json& factor = doc["terms"][0]["factors"][1];
    EXPECT_EQ(factor["column"], 3);
    EXPECT_EQ(factor["name"], "x\"y");
    EXPECT_EQ(factor["lower_inclusive"], false);
    EXPECT_EQ(doc["terms"][0]["rows"], Json::array({1, 9}));

    Model unnamed = Sample();
    // Without names the list is written as null rather than as an empty list, and a factor falls
    // back to "X" and its column number, here X3.
    unnamed.columnNames.clear();
    const Json plain = Json::parse(ModelToJson(unnamed));
    EXPECT_TRUE(plain["table"]["names"].is_null());
    EXPECT_EQ(plain["terms"][0]["factors"][1]["name"], "X3");
}

struct BadCase {
    const char* name;
    std::string json;  // "" takes the sample with edit applied
    // Its presence decides which input is used, not an empty json. "Empty" has neither text nor
    // edit, so it really reads the empty string.
    std::function<void(Json&)> edit;
    // Only a part of the expected error text, enough to show which rule refused the document.
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadModel : public testing::TestWithParam<BadCase> {};

TEST_P(BadModel, IsRefusedWithWhatIsWrong)
{
    std::string text = GetParam().json;
    if (GetParam().edit) {
        // Each case starts from a freshly written sample, so edits cannot add up from one case to
        // the next.
        Json doc = Json::parse(ModelToJson(Sample()));
        GetParam().edit(doc);
        text = doc.dump();
    }
    try {
        // Another exception type is not caught here and fails the test through GoogleTest, so the
        // reader has to turn the JSON library's own errors into ModelFormatError.
        ModelFromJson(text);
        FAIL() << "read as a model";
    } catch (const ModelFormatError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

// Positions in the messages count from 0, as in terms[1].factors[0], while column and row numbers
// count from 1, so column 0 is refused and row 10 is just past the 9 rows. 2e308 is valid JSON
// grammar but exceeds the largest double, about 1.8e308. The huge column is 2^64 - 1, which would
// become -1 if narrowed to a signed number before the range check. The case names become test
// names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Documents, BadModel,
    testing::Values(
        BadCase{"NotJson", "{\"format\": ", nullptr, "not JSON"},
        BadCase{"Empty", "", nullptr, "not JSON"},
        BadCase{"NumberBeyondTheDoubles", "{\"format\": \"torv-model\", \"version\": 1, \"x\": 2e308}", nullptr, "not JSON"},
        BadCase{"AList", "[1, 2]", nullptr, "not a TORV model"},
        BadCase{"OtherFormat", "", [](Json& d) { d["format"] = "rules"; }, "not a TORV model"},
        BadCase{"NoFormat", "", [](Json& d) { d.erase("format"); }, "not a TORV model"},
        BadCase{"OtherVersion", "", [](Json& d) { d["version"] = 2; }, "\"version\" is not 1"},
        BadCase{"VersionAsText", "", [](Json& d) { d["version"] = "1"; }, "\"version\" is not 1"},
        BadCase{"BoundAsText", "", [](Json& d) { d["terms"][1]["factors"][0]["lower"] = "0.5"; },
                "terms[1].factors[0].lower is not a number"},
        BadCase{"BoundAsList", "", [](Json& d) { d["terms"][0]["factors"][1]["upper"] = Json::array(); },
                "terms[0].factors[1].upper is not a number"},
        BadCase{"ColumnBeyondTheTable", "", [](Json& d) { d["terms"][0]["factors"][0]["column"] = 5; },
                "terms[0].factors[0].column is not one of 1..4"},
        BadCase{"ColumnZero", "", [](Json& d) { d["terms"][0]["factors"][0]["column"] = 0; }, "column is not one of 1..4"},
        BadCase{"ColumnNotWhole", "", [](Json& d) { d["terms"][0]["factors"][0]["column"] = 1.5; }, "is not a whole number"},
        BadCase{"ColumnHuge", "", [](Json& d) { d["target"]["column"] = 18446744073709551615ull; }, "target.column is not one of"},
        BadCase{"TargetBeyond", "", [](Json& d) { d["target"]["column"] = 9; }, "target.column is not one of 1..4"},
        BadCase{"MaskBeyond", "", [](Json& d) { d["mask"] = Json::array({7}); }, "mask[0] is not one of 1..4"},
        BadCase{"RowBeyond", "", [](Json& d) { d["terms"][2]["rows"][1] = 10; }, "terms[2].rows[1] is not one of 1..9"},
        BadCase{"MissingFactors", "", [](Json& d) { d["terms"][0].erase("factors"); }, "terms[0].factors is missing"},
        BadCase{"InclusiveAsNumber", "", [](Json& d) { d["terms"][0]["factors"][0]["upper_inclusive"] = 1; },
                "upper_inclusive is not true or false"},
        BadCase{"NamesTooFew", "", [](Json& d) { d["table"]["names"].erase(0); }, "table.names does not hold one name per column"},
        BadCase{"TermsNotAList", "", [](Json& d) { d["terms"] = Json::object(); }, "terms is not a list"},
        BadCase{"TableNotAnObject", "", [](Json& d) { d["table"] = 3; }, "table is not an object"},
        BadCase{"ToleranceBeyond", "", [](Json& d) { d["tolerance"] = 5; }, "tolerance is not from 0 up to but not including 1"},
        BadCase{"ToleranceBelow", "", [](Json& d) { d["tolerance"] = -0.1; }, "tolerance is not from 0 up to but not including 1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace torv
