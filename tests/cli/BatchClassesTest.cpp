/*
 * Runs the program on the iris table with --all-values, where each value of the target column is a
 * class with a model of its own, and reads back the JSON reports and model files. A typical test
 * trains, writes a model, has apply predict from that file, and compares the two confusion
 * matrices: the file must carry everything the vote depends on. Other tests hold option sets and
 * edited model files to their error messages, with status 2 for a usage error and 1 for a model
 * that is refused.
 */
#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// TORV_SOURCE_DIR is set when the tests are built, so the example is found from whatever directory
// they are started in.
const std::string kIris = std::string(TORV_SOURCE_DIR) + "/examples/iris.txt";

// gtest makes a new fixture for each test, so each has its own directory and copy of the table.
// Commands run in that directory, which lets the tests pass bare file names and find the outputs
// through Read.
class BatchClasses : public testing::Test {
protected:
    void SetUp() override { dir.Write("iris.txt", ReadBytes(kIris)); }

    ProcessResult Torv(std::vector<std::string> args) { return RunProcess(TorvExecutable(), args, dir.Path().string()); }

    std::string Read(const std::string& name) { return ReadBytes(dir.Path() / name); }

    TempDir dir;
};

// A confusion matrix counts each predicted row in one cell, so its sum is the number of rows
// predicted.
int Sum(const Json& matrix)
{
    int sum = 0;
    for (const Json& line : matrix)
        for (const Json& n : line)
            sum += n.get<int>();
    return sum;
}

TEST_F(BatchClasses, CrossValidationPredictsEveryClassAndWritesNoResultFile)
{
    const ProcessResult run = Torv({"iris.txt", "--target", "5", "--all-values", "--cv", "10", "--report", "cv.json"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("accuracy"), std::string::npos);
    const Json report = Json::parse(Read("cv.json"));
    EXPECT_EQ(report["classes"], Json({"0", "1", "2"}));
    EXPECT_EQ(report["rows"], 150);
    EXPECT_EQ(Sum(report["confusion"]), 150);
    ASSERT_EQ(report["per_fold"].size(), 10u);
    int correct = 0;
    // 150 rows, 50 of each class, go into ten folds of 15. The means are reported per fold, and
    // nearest stays false because neither --nearest nor --tune is given.
    for (const Json& fold : report["per_fold"]) {
        EXPECT_EQ(fold["rows"], 15);
        EXPECT_EQ(fold["means"]["nearest"], false);
        correct += fold["correct"].get<int>();
    }
    // The folds' correct rows must add up to the pooled count; above 0.85 means at least 128 of
    // the 150.
    EXPECT_EQ(report["correct"], correct);
    EXPECT_GT(report["accuracy"].get<double>(), 0.85);
    for (const char* name : {"Torv.txt", "ZnW.txt", "RImp.txt"})
        EXPECT_FALSE(fs::exists(dir.Path() / name)) << name;
}

TEST_F(BatchClasses, TheRunKeepsItsFilesAndTheModelFileHoldsEveryClass)
{
    fs::create_directories(dir.Path() / "plain");
    fs::create_directories(dir.Path() / "classes");
    // The two runs differ in --all-values and --nearest alone, apart from where they write, so a
    // difference in the three result files comes from those options.
    const ProcessResult plain = Torv({"iris.txt", "--target", "5", "--value", "1", "--out", "plain", "--model", "one.json"});
    const ProcessResult classes = Torv(
        {"iris.txt", "--target", "5", "--value", "1", "--out", "classes", "--model", "all.json", "--all-values", "--nearest"});
    ASSERT_EQ(classes.exitStatus, 0) << classes.err;
    for (const char* name : {"Torv.txt", "ZnW.txt", "RImp.txt"})
        EXPECT_EQ(Read(std::string("classes/") + name), Read(std::string("plain/") + name)) << name;
    EXPECT_EQ(classes.out.rfind(plain.out, 0), 0u) << "the result list comes first, as without --all-values";

    // The run's model as without --all-values, and the classes beside it.
    Json all = Json::parse(Read("all.json"));
    const Json one = Json::parse(Read("one.json"));
    // The classes are set aside and their key erased, so that comparing the whole documents shows
    // a change to any other key.
    const Json classModels = all["classes"];
    all.erase("classes");
    EXPECT_EQ(all, one);
    EXPECT_EQ(classModels["means"]["nearest"], true);
    ASSERT_EQ(classModels["models"].size(), 3u);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(classModels["models"][c]["value"], std::to_string(c));
        EXPECT_EQ(classModels["models"][c]["training_rows"], 50);
    }
    // Class 1 is the target of the plain run, so training it among all classes must give the same
    // terms. --nearest changes how rows are predicted, not the terms.
    EXPECT_EQ(classModels["models"][1]["terms"], one["terms"]);

    const ProcessResult apply = Torv({"apply", "all.json", "iris.txt", "--predictions", "p.csv", "--report", "r.json"});
    ASSERT_EQ(apply.exitStatus, 0) << apply.err;
    const Json report = Json::parse(Read("r.json"));
    // The exact terms of every class cover their training rows and no other.
    EXPECT_EQ(report["correct"], 150);
    // All 50 rows of each class stand on the diagonal, so no row is given to another class.
    EXPECT_EQ(report["confusion"], Json({{50, 0, 0}, {0, 50, 0}, {0, 0, 50}}));
    // Rows are numbered from 1 below the header, and the first row of the table is of class 0.
    const std::string csv = Read("p.csv");
    EXPECT_EQ(csv.rfind("row,predicted,actual\n1,0,0\n", 0), 0u) << csv.substr(0, 60);
}

TEST_F(BatchClasses, TuneSaysWhatItChoseAndTheTestTableIsPredicted)
{
    // The 450 inner predictions are three cross-validations of the 150 rows. The test table is the
    // training table, so the report is checked for its row count and its keys, not for how
    // accurate it is.
    const ProcessResult run =
        Torv({"iris.txt", "--target", "5", "--all-values", "--tune", "--test", "iris.txt", "--report", "t.json"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("Tuned on 450 inner predictions"), std::string::npos) << run.out;
    const Json report = Json::parse(Read("t.json"));
    EXPECT_EQ(report["rows"], 150);
    EXPECT_TRUE(report["means"].contains("edit_neighbours"));
}

TEST_F(BatchClasses, ATolerantModelFileListsTheNonTargetRowsOfEachTerm)
{
    // An exact model leaves out both keys instead of writing a zero or an empty list, so a reader
    // must take a missing key as no tolerance.
    ASSERT_EQ(Torv({"iris.txt", "--target", "5", "--value", "1", "--model", "exact.json"}).exitStatus, 0);
    const Json exact = Json::parse(Read("exact.json"));
    EXPECT_FALSE(exact.contains("tolerance"));
    EXPECT_FALSE(exact["terms"][0].contains("non_target_rows"));

    ASSERT_EQ(Torv({"iris.txt", "--target", "5", "--value", "1", "--tolerance", "0.1", "--model", "t.json"}).exitStatus, 0);
    const Json tolerant = Json::parse(Read("t.json"));
    EXPECT_EQ(tolerant["tolerance"], 0.1);
    // Rows are added up over the terms, and a row inside two terms counts twice. Without the check
    // that the sum is above 0, a run that ignored --tolerance and wrote empty lists would pass.
    std::size_t kept = 0;
    for (const Json& term : tolerant["terms"]) {
        ASSERT_TRUE(term.contains("non_target_rows"));
        // Ten of the hundred non-target rows at most.
        EXPECT_LE(term["non_target_rows"].size(), 10u);
        kept += term["non_target_rows"].size();
    }
    EXPECT_GT(kept, 0u);
}

TEST_F(BatchClasses, ABoxModelFileReadsBackAndApplyPredictsAsTheRunDid)
{
    const ProcessResult run = Torv({"iris.txt", "--target", "5", "--all-values", "--boxes", "--min-rank", "5",
                                    "--model", "m.json", "--test", "iris.txt", "--report", "run.json"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const Json model = Json::parse(Read("m.json"));
    const Json means = model["classes"]["means"];
    EXPECT_EQ(means["boxes"], true);
    // --box-prune is not given, so this is the default share, a third. It has no exact decimal
    // form, hence the comparison that allows for rounding.
    EXPECT_DOUBLE_EQ(means["box_prune_share"].get<double>(), 1.0 / 3.0);
    for (const Json& c : model["classes"]["models"]) {
        // Indexing an empty constant JSON array is undefined, so the test stops here before it
        // reads the first term.
        ASSERT_FALSE(c["terms"].empty());
        // The largest term of every class votes.
        EXPECT_FALSE(c["terms"][0].contains("votes"));
        for (const Json& term : c["terms"])
            EXPECT_EQ(term.contains("votes"), term["rank"].get<int>() < 5) << term.dump();
    }
    // apply is given no means on its command line: boxes and min-rank must come from the model
    // file for the confusion to match.
    ASSERT_EQ(Torv({"apply", "m.json", "iris.txt", "--report", "apply.json"}).exitStatus, 0);
    const Json ran = Json::parse(Read("run.json"));
    const Json applied = Json::parse(Read("apply.json"));
    EXPECT_EQ(applied["confusion"], ran["confusion"]);
    EXPECT_EQ(applied["means"]["boxes"], true);
}

TEST_F(BatchClasses, VotesByConfidenceAreKeptInTheModelFileAndApplied)
{
    // The same boxes vote by rank times the bound of their precision, or,
    // without the key in the file, by rank.
    const std::vector<std::string> means = {"--all-values", "--boxes", "--soft", "0.01"};
    // Trains and tests in one command, then applies the saved model in a second, leaving
    // name.json, name-run.json and name-apply.json. ASSERT_EQ returns from the function it stands
    // in, so the lambda must return nothing, and a failure ends the lambda but not the test.
    const auto run = [&](const std::string& name, bool confidence) {
        std::vector<std::string> args = {"iris.txt", "--target", "5"};
        args.insert(args.end(), means.begin(), means.end());
        if (confidence)
            args.push_back("--confidence");
        const std::vector<std::string> files = {"--model", name + ".json", "--test", "iris.txt", "--report",
                                                name + "-run.json"};
        args.insert(args.end(), files.begin(), files.end());
        ASSERT_EQ(Torv(args).exitStatus, 0);
        ASSERT_EQ(Torv({"apply", name + ".json", "iris.txt", "--report", name + "-apply.json"}).exitStatus, 0);
    };
    run("sure", true);
    run("ranked", false);
    // Not const, since the key is erased below to make a third model from the same terms.
    Json sure = Json::parse(Read("sure.json"));
    EXPECT_EQ(sure["classes"]["means"]["confidence"], true);
    EXPECT_FALSE(Json::parse(Read("ranked.json"))["classes"]["means"].contains("confidence"));
    // On iris's training rows the two votes part on a row.
    EXPECT_NE(Json::parse(Read("sure-run.json"))["confusion"], Json::parse(Read("ranked-run.json"))["confusion"]);
    const Json applied = Json::parse(Read("sure-apply.json"));
    EXPECT_EQ(applied["confusion"], Json::parse(Read("sure-run.json"))["confusion"]);
    EXPECT_EQ(applied["means"]["confidence"], true);
    // Without the key the same terms vote by rank, as files written before it.
    sure["classes"]["means"].erase("confidence");
    dir.Write("unsure.json", sure.dump());
    ASSERT_EQ(Torv({"apply", "unsure.json", "iris.txt", "--report", "unsure-apply.json"}).exitStatus, 0);
    // The erased model is compared with the ranked run, not with its own: it must fall back to the
    // vote by rank, and both runs must have built the same terms.
    EXPECT_EQ(Json::parse(Read("unsure-apply.json"))["confusion"], Json::parse(Read("ranked-run.json"))["confusion"]);
}

// The options of a case are added to a command that names a table and its target; name also
// becomes part of the test's name, so it must be unique and free of spaces.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
};

// gtest finds this by the type of its argument and prints the name where it would otherwise dump
// the bytes of the struct.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class BatchClassesUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(BatchClassesUsage, IsAUsageError)
{
    TempDir dir;
    // The table has the three columns that --target 3 needs, so the refusal can come from the
    // added options alone.
    dir.Write("t.txt", "1 2 3\n4 5 6\n");
    std::vector<std::string> args = {"t.txt", "--target", "3"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ProcessResult run = RunProcess(TorvExecutable(), args, dir.Path().string());
    // Status 2 sets a wrong command line apart from a run that failed, which gives 1.
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err.rfind("torv: ", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
}

// The cases ending in Alone lack --all-values, which the others pass: those combine it with
// --inverse, give a number out of range, or ask for --box-prune without --boxes.
INSTANTIATE_TEST_SUITE_P(Cases, BatchClassesUsage,
                         testing::Values(UsageCase{"TuneAlone", {"--tune"}}, UsageCase{"NearestAlone", {"--nearest"}},
                                         UsageCase{"EditAlone", {"--edit", "3"}},
                                         UsageCase{"Inverse", {"--all-values", "--inverse"}},
                                         UsageCase{"SoftZero", {"--all-values", "--soft", "0"}},
                                         UsageCase{"EditZero", {"--all-values", "--edit", "0"}},
                                         UsageCase{"MinRankNegative", {"--all-values", "--min-rank", "-1"}},
                                         UsageCase{"BoxesAlone", {"--boxes"}},
                                         UsageCase{"ConfidenceAlone", {"--confidence"}},
                                         UsageCase{"BoxPruneWithoutBoxes", {"--all-values", "--box-prune", "0"}},
                                         UsageCase{"BoxPruneOne", {"--all-values", "--boxes", "--box-prune", "1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A model file is held to what the command line takes for the same means.
TEST_F(BatchClasses, AModelFileWithMeansTheCommandLineRefusesIsRefused)
{
    ASSERT_EQ(Torv({"iris.txt", "--target", "5", "--all-values", "--model", "all.json"}).exitStatus, 0);
    const Json good = Json::parse(Read("all.json"));
    struct Case {
        const char* about;
        std::function<void(Json&)> edit;
        std::string message;
    };
    // Each edit spoils one number. 1 is the first tolerance refused, as the range leaves out its
    // upper end, and the model's own tolerance is checked apart from that of the classes. For a
    // list the message gives the index, from 0.
    const std::vector<Case> cases = {
        {"soft", [](Json& d) { d["classes"]["means"]["soft"] = -1; }, "classes.means.soft is not 0 or above"},
        {"tolerance", [](Json& d) { d["classes"]["means"]["tolerance"] = 5; },
         "classes.means.tolerance is not from 0 up to but not including 1"},
        {"model tolerance", [](Json& d) { d["tolerance"] = 1; }, "tolerance is not from 0 up to but not including 1"},
        {"spread", [](Json& d) { d["classes"]["column_spread"][2] = -0.5; }, "classes.column_spread[2] is not 0 or above"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.about);
        // Each case edits a fresh copy, so the message can come from its own edit alone.
        Json bad = good;
        c.edit(bad);
        dir.Write("bad.json", bad.dump());
        const ProcessResult run = Torv({"apply", "bad.json", "iris.txt"});
        EXPECT_EQ(run.exitStatus, 1);
        // The whole text is compared: one line that names the file and the key, and nothing after
        // it.
        EXPECT_EQ(run.err, "torv: the model bad.json: " + c.message + "\n");
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace

}  // namespace torv
