/*
 * Checks the model file that a torv run writes and what the program makes of it afterwards. The
 * BatchModel fixture trains on a copy of the iris table and keeps the result twice, as m.json in
 * the folder and as parsed JSON in memory. Tests then apply the file to the same table, compare
 * that with a run using --test, or edit the JSON and write it back to provoke a refusal. Two tests
 * without the fixture check that a bad test table or an unwritable model path stops the command
 * before it writes anything.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The folder comes from a macro set at build time, so the table is found whatever folder the tests
// are started in.
const std::string kIris = std::string(TORV_SOURCE_DIR) + "/examples/iris.txt";

// The program runs inside dir, so the bare file names in args, messages and models refer to that
// folder.
ProcessResult Torv(const TempDir& dir, const std::vector<std::string>& args)
{
    return RunProcess(TorvExecutable(), args, dir.Path().string());
}

// Iris with its model for the second class, written to m.json.
class BatchModel : public testing::Test {
protected:
    // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body, so no test works
    // on a missing model. The table is copied, which lets a test overwrite iris.txt without
    // touching the example.
    void SetUp() override
    {
        dir.Write("iris.txt", ReadBytes(kIris));
        const ProcessResult run = Torv(dir, {"iris.txt", "--target", "5", "--value", "1", "--model", "m.json"});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        model = Json::parse(ReadBytes(dir.Path() / "m.json"));
    }

    TempDir dir;
    // A copy in memory: changing it has no effect on the program until a test writes it back to
    // m.json.
    Json model;
};

TEST_F(BatchModel, ApplyOnTheTrainingTableFindsEveryTargetRowAndNoOther)
{
    const ProcessResult apply =
        Torv(dir, {"apply", "m.json", "iris.txt", "--predictions", "p.csv", "--report", "r.json"});
    ASSERT_EQ(apply.exitStatus, 0) << apply.err;
    EXPECT_EQ(apply.err, "");
    const Json report = Json::parse(ReadBytes(dir.Path() / "r.json"));
    EXPECT_EQ(report["rows"], 150);
    // The 50 target rows and 100 others make up the 150 rows. With no false positive, the rows
    // that no term covers are the 100 others, as uncovered_rows states below.
    EXPECT_EQ(report["confusion"], Json({{"tp", 50}, {"fp", 0}, {"fn", 0}, {"tn", 100}}));
    EXPECT_EQ(report["f1"], 1.0);
    EXPECT_EQ(report["uncovered_rows"], 100);
    ASSERT_EQ(report["terms"].size(), model["terms"].size());
    for (std::size_t t = 0; t < model["terms"].size(); ++t) {
        EXPECT_EQ(report["terms"][t]["target_rows"], model["terms"][t]["rank"]);
        EXPECT_EQ(report["terms"][t]["non_target_rows"], 0);
        // A term that hits target rows alone has precision 1. The target's share of the table is
        // 50/150, so the lift is 1 / (50/150) = 3.
        EXPECT_EQ(report["terms"][t]["lift"], 3.0);
    }

    // Each term's rows are predicted with that term's number.
    const std::string csv = ReadBytes(dir.Path() / "p.csv");
    ASSERT_EQ(csv.rfind("row,terms,predicted,actual\n", 0), 0u);
    std::vector<std::string> lines;
    // Splits at each newline. The loop ends when none is left, so a last line without one would be
    // missing from the count below.
    for (std::size_t start = 0, end; (end = csv.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(csv.substr(start, end - start));
    // One header line and 150 rows.
    ASSERT_EQ(lines.size(), 151u);
    for (const Json& term : model["terms"])
        for (const Json& row : term["rows"]) {
            // The header sits at index 0, so a row number, which starts at 1, is also the index of
            // its line.
            const std::string& line = lines[row.get<int>()];
            EXPECT_EQ(line.rfind(std::to_string(row.get<int>()) + ",", 0), 0u) << line;
            // The text after the row number starts with the list of terms. The space put in front
            // lets the first number of that list match in the same way as one that follows a
            // space: "2,1,1" becomes " 2,1,1", which contains " 2".
            EXPECT_NE((" " + line.substr(line.find(',') + 1)).find(" " + std::to_string(term["number"].get<int>())),
                      std::string::npos)
                << line;
            // The last two fields are predicted and actual, and both must be 1 for a row that a
            // term covers.
            EXPECT_EQ(line.substr(line.size() - 4), ",1,1");
        }
    // Row 1 is not of the target class: its list of terms is empty, and both predicted and actual
    // are 0.
    EXPECT_EQ(lines[1], "1,,0,0");
}

// The usual output must stay unchanged, with the evaluation added after an empty line. The run
// with --test builds its own model from the same target and value as the fixture's, which is why
// its report can be compared byte for byte with that of apply.
TEST_F(BatchModel, TestTableEvaluatesAsApplyDoesAfterTheUsualRun)
{
    const ProcessResult alone = Torv(dir, {"iris.txt", "--target", "5", "--value", "1"});
    const ProcessResult tested = Torv(dir, {"iris.txt", "--target", "5", "--value", "1", "--test", "iris.txt", "--report", "t.json"});
    const ProcessResult apply = Torv(dir, {"apply", "m.json", "iris.txt", "--report", "a.json"});
    ASSERT_EQ(tested.exitStatus, 0) << tested.err;
    EXPECT_EQ(WithoutDuration(tested.err), WithoutDuration(alone.err));
    EXPECT_EQ(tested.out, alone.out + "\n" + apply.out);
    EXPECT_EQ(ReadBytes(dir.Path() / "t.json"), ReadBytes(dir.Path() / "a.json"));
}

TEST_F(BatchModel, TheNamesOfTheOptionsReachTheModel)
{
    EXPECT_EQ(model["format"], "torv-model");
    EXPECT_EQ(model["version"], 1);
    // The table as it was given on the command line, which opened it.
    EXPECT_EQ(model["table"]["path"], "iris.txt");
    EXPECT_EQ(model["table"]["rows"], 150);
    EXPECT_EQ(model["table"]["columns"], 5);
    // The table was read without --header, so there are no names to store.
    EXPECT_TRUE(model["table"]["names"].is_null());
    EXPECT_EQ(model["target"]["column"], 5);
    EXPECT_EQ(model["target"]["value"], "1");
    EXPECT_EQ(model["target"]["inverse"], false);
    EXPECT_EQ(model["counts"]["target_rows"], 50);
    EXPECT_EQ(model["counts"]["non_target_rows"], 100);
    // Terms must be numbered 1, 2, 3 and so on without gaps, in the order of the array.
    int number = 0;
    for (const Json& term : model["terms"]) {
        EXPECT_EQ(term["number"], ++number);
        EXPECT_EQ(term["rows"].size(), term["rank"].get<std::size_t>());
    }
}

// One way to spoil a valid model or its table. If prepare sets the JSON to null, it takes charge
// of m.json itself; otherwise the test writes the JSON back after the call.
struct BadApply {
    const char* name;
    std::function<void(const TempDir&, Json&)> prepare;  // edits the model, or writes files
    std::vector<std::string> args;
    std::string message;  // the start of stderr
};

void PrintTo(const BadApply& c, std::ostream* os) { *os << c.name; }

// BatchModel already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base. The fixture's SetUp runs
// first, so prepare starts from a valid m.json.
class BatchApplyRefused : public BatchModel, public testing::WithParamInterface<BadApply> {};

TEST_P(BatchApplyRefused, FailsWithTheReasonAndWritesNothing)
{
    GetParam().prepare(dir, model);
    // Writing a null model would replace the broken, removed or folder m.json that the case has
    // just set up.
    if (!model.is_null())
        dir.Write("m.json", model.dump());
    std::vector<std::string> args = GetParam().args;
    // Both outputs are asked for in each case, so their absence below shows that the refusal came
    // before they were written.
    args.insert(args.end(), {"--predictions", "p.csv", "--report", "r.json"});
    const ProcessResult run = Torv(dir, args);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err.rfind(GetParam().message, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(dir.Path() / "p.csv"));
    EXPECT_FALSE(fs::exists(dir.Path() / "r.json"));
}

const std::vector<std::string> kApply = {"apply", "m.json", "iris.txt"};

// Cases that edit the JSON break one thing and leave the rest valid, so the message can point to
// the exact place, such as column 6 in a table of 5. ModelIsAFolder has to remove the file from
// SetUp before a folder can take its name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchApplyRefused,
    testing::Values(
        BadApply{"NotJson", [](const TempDir& d, Json& m) { m = nullptr; d.Write("m.json", "format: torv-model\n"); }, kApply,
                 "torv: the model m.json: the model file is not JSON"},
        BadApply{"OtherFormat", [](const TempDir&, Json& m) { m["format"] = "other"; }, kApply,
                 "torv: the model m.json: the file is not a TORV model"},
        BadApply{"OtherVersion", [](const TempDir&, Json& m) { m["version"] = 2; }, kApply,
                 "torv: the model m.json: the model's \"version\" is not 1"},
        BadApply{"BoundNotANumber", [](const TempDir&, Json& m) { m["terms"][0]["factors"][0]["upper"] = "6"; }, kApply,
                 "torv: the model m.json: terms[0].factors[0].upper is not a number"},
        BadApply{"ColumnBeyondTheTable", [](const TempDir&, Json& m) { m["terms"][0]["factors"][0]["column"] = 6; }, kApply,
                 "torv: the model m.json: terms[0].factors[0].column is not one of 1..5"},
        BadApply{"NoModelFile", [](const TempDir& d, Json& m) { m = nullptr; fs::remove(d.Path() / "m.json"); }, kApply,
                 "torv: the model m.json does not exist"},
        BadApply{"ModelIsAFolder", [](const TempDir& d, Json& m) { m = nullptr; fs::remove(d.Path() / "m.json"); fs::create_directory(d.Path() / "m.json"); },
                 kApply, "torv: the model m.json is not a file"},
        BadApply{"TableOfOtherColumns", [](const TempDir& d, Json&) { d.Write("iris.txt", "1 2 3\n4 5 6\n"); }, kApply,
                 "torv: iris.txt has 3 columns, the model's table had 5"},
        BadApply{"HeaderThatDoesNotFit", [](const TempDir& d, Json&) { d.Write("h.txt", "a b\n1 2 3 4 5\n"); },
                 {"apply", "m.json", "h.txt", "--header"}, "torv: the header of h.txt holds 2 names, but the table has 5 columns"},
        BadApply{"NoTable", [](const TempDir&, Json&) {}, {"apply", "m.json", "none.txt"}, "Файл не может быть открыт"}),
    [](const auto& info) { return std::string(info.param.name); });

// Does without the fixture, whose m.json would already be in the folder and hide whether this run
// wrote one.
TEST(BatchTestTable, OfOtherColumnsFailsBeforeTheRunWritesAnything)
{
    TempDir dir;
    dir.Write("iris.txt", ReadBytes(kIris));
    dir.Write("other.txt", "1 2 3\n");
    const ProcessResult run =
        Torv(dir, {"iris.txt", "--target", "5", "--model", "m.json", "--test", "other.txt", "--report", "r.json"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "torv: other.txt has 3 columns, the model's table had 5\n");
    EXPECT_EQ(run.out, "");
    for (const char* name : {"Torv.txt", "ZnW.txt", "RImp.txt", "m.json", "r.json"})
        EXPECT_FALSE(fs::exists(dir.Path() / name)) << name;
}

TEST(BatchModelFile, ThatCannotBeWrittenFailsTheCommandBeforeTheRun)
{
    TempDir dir;
    dir.Write("iris.txt", ReadBytes(kIris));
    const ProcessResult run = Torv(dir, {"iris.txt", "--target", "5", "--model", "missing/m.json"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "torv: the folder missing of --model missing/m.json does not exist\n");
    // The table is still the one entry: neither result files nor the folder "missing" were
    // created.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"iris.txt"}));
}

}  // namespace

}  // namespace torv
