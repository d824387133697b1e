/*
 * Runs --cv on the biopsy table for one target value and checks the folds, the pooled report and
 * the refusals. Cv builds each command from the same table and target and adds the options of the
 * test. Successful runs are checked through the JSON report or standard output; refused ones must
 * leave no report behind. The last test runs without --cv, to show what an ordinary run does when
 * no row has the target value.
 */
#include <gtest/gtest.h>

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

const std::string kBiopsy = std::string(TORV_SOURCE_DIR) + "/examples/biopsy.txt";

class BatchCrossValidation : public testing::Test {
protected:
    void SetUp() override { dir.Write("b.txt", ReadBytes(kBiopsy)); }

    // The options come after --value 1, and the last --value counts: the tests below pass a second
    // one to replace it.
    ProcessResult Cv(std::vector<std::string> options)
    {
        std::vector<std::string> args = {"b.txt", "--target", "10", "--value", "1"};
        args.insert(args.end(), options.begin(), options.end());
        return RunProcess(TorvExecutable(), args, dir.Path().string());
    }

    TempDir dir;
};

TEST_F(BatchCrossValidation, PoolsStratifiedFoldsAndWritesNoResultFile)
{
    const ProcessResult run = Cv({"--cv", "10", "--report", "cv.json"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Json report = Json::parse(ReadBytes(dir.Path() / "cv.json"));
    EXPECT_EQ(report["folds"], 10);
    EXPECT_EQ(report["seed"], 1);
    ASSERT_EQ(report["per_fold"].size(), 10u);
    // Adds up the four cells over the folds, to be compared with the confusion the report gives
    // for the whole table.
    Json pooled = {{"tp", 0}, {"fp", 0}, {"fn", 0}, {"tn", 0}};
    int rows = 0;
    for (const Json& fold : report["per_fold"]) {
        for (const char* cell : {"tp", "fp", "fn", "tn"})
            pooled[cell] = pooled[cell].get<int>() + fold["confusion"][cell].get<int>();
        const int foldRows = fold["rows"];
        EXPECT_EQ(fold["training_rows"].get<int>() + foldRows, 683);
        // 683 rows in ten folds make three of 69 and seven of 68. The 239 class rows make nine of
        // 24 and one of 23.
        EXPECT_GE(foldRows, 68);
        EXPECT_LE(foldRows, 69);
        // Stratified: each fold holds a tenth of the 239 class rows.
        const int classRows = fold["confusion"]["tp"].get<int>() + fold["confusion"]["fn"].get<int>();
        EXPECT_GE(classRows, 23);
        EXPECT_LE(classRows, 24);
        rows += foldRows;
    }
    EXPECT_EQ(rows, 683);
    EXPECT_EQ(report["confusion"], pooled);
    // Trained elsewhere, the terms still find most of the class.
    EXPECT_GT(report["recall"].get<double>(), 0.8);
    for (const char* name : {"Torv.txt", "ZnW.txt", "RImp.txt"})
        EXPECT_FALSE(fs::exists(dir.Path() / name)) << name;
}

TEST_F(BatchCrossValidation, RepeatsExactlyForASeedWithEitherEngine)
{
    const ProcessResult first = Cv({"--cv", "5"});
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    // The first run names no seed, so this also holds the default at 1.
    EXPECT_EQ(Cv({"--cv", "5", "--seed", "1"}).out, first.out);
    EXPECT_EQ(Cv({"--cv", "5", "--engine", "plain"}).out, first.out);
    const ProcessResult other = Cv({"--cv", "5", "--seed", "2"});
    EXPECT_NE(other.out, first.out);
    EXPECT_NE(other.out.find("seed 2"), std::string::npos);
}

TEST_F(BatchCrossValidation, TakesKFromTwoToTheRowCount)
{
    // With K equal to the row count each row is a fold of its own, the largest K there is.
    EXPECT_EQ(Cv({"--cv", "683"}).exitStatus, 0);
    // Both sides of the range, and a number too long for 64 bits, which must give the same message
    // and not wrap round to a K that is taken.
    for (const char* k : {"0", "1", "684", "99999999999999999999999"}) {
        const ProcessResult run = Cv({"--cv", k, "--report", "cv.json"});
        EXPECT_EQ(run.exitStatus, 1) << k;
        EXPECT_EQ(run.err.rfind("torv: --cv needs K from 2 to the table's 683 rows", 0), 0u) << run.err;
        EXPECT_FALSE(fs::exists(dir.Path() / "cv.json"));
    }
}

TEST_F(BatchCrossValidation, RefusedFieldsGiveTheRunsMessageOnce)
{
    const ProcessResult run = Cv({"--cv", "3", "--value", ""});
    EXPECT_EQ(run.exitStatus, 1);
    // Compared whole, so that the message shows once and not again for each of the three folds.
    EXPECT_EQ(run.err, "Нет ЗНАЧЕНИЯ цели...\n\n");
    EXPECT_EQ(run.out, "");
}

// A value no row holds leaves every fold without target rows: nothing can
// be scored, and no accuracy is reported; the message names the fold, and
// no status names a Torv.txt that no fold writes.
TEST_F(BatchCrossValidation, AFoldWithoutTargetRowsIsRefused)
{
    const ProcessResult run = Cv({"--cv", "3", "--value", "7", "--report", "cv.json"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "Нет целевых строк.\ntorv: cross-validation stopped at fold 1 of 3: no model to score\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(dir.Path() / "cv.json"));
}

// Without target rows a run writes its files as always but fails, and
// neither writes a model nor evaluates one.
TEST_F(BatchCrossValidation, ARunWithoutTargetRowsFails)
{
    const ProcessResult plain = Cv({"--value", "7"});
    EXPECT_EQ(plain.exitStatus, 1);
    // size() counts bytes, not letters, and substr cuts by bytes too, so the Russian text is
    // compared in full.
    EXPECT_EQ(plain.err.substr(0, std::string("Нет целевых строк.\n").size()), "Нет целевых строк.\n");
    EXPECT_TRUE(fs::exists(dir.Path() / "Torv.txt"));
    EXPECT_TRUE(fs::exists(dir.Path() / "RImp.txt"));

    // A model, a test table and a report are all asked for, and status 1 must come with neither
    // file written.
    const ProcessResult tested = Cv({"--value", "7", "--model", "m.json", "--test", "b.txt", "--report", "r.json"});
    EXPECT_EQ(tested.exitStatus, 1);
    EXPECT_TRUE(tested.err.ends_with("torv: no target rows: no model written, nothing evaluated\n")) << tested.err;
    EXPECT_FALSE(fs::exists(dir.Path() / "m.json"));
    EXPECT_FALSE(fs::exists(dir.Path() / "r.json"));
}

}  // namespace

}  // namespace torv
