/*
 * Runs the command on generated tables of 10,500 rows, just past the usual limit of 10,000, to
 * check what a raised row limit changes. One test makes the result files depend on the very last
 * row and compares the text that the two engines write. The other covers the modes that train on
 * parts of the table, looking only for success and a telling phrase in standard output. The
 * temporary folder is also the working folder of the child, so relative output names land inside
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

std::string ReadOut(const TempDir& dir, const std::string& sub, const char* file)
{
    return ReadBytes(dir.Path() / sub / file);
}

// 10,500 rows whose only target row is the last: the usual limit leaves it
// out, --max-rows keeps it, and both engines then write the same files.
TEST(BatchRowLimit, RowsPastTenThousandTakePartWhenTheLimitAllows)
{
    TempDir dir;
    std::string table;
    // Row 10500 gives the cells 527 and 87, while row 527 gives 527 and 82: the first column
    // repeats after 9973 rows, but no pair of cells does within the table, so the target row has
    // no twin among the others.
    for (int row = 1; row <= 10500; ++row)
        table += std::to_string(row % 9973) + " " + std::to_string(row % 89) + " " + (row == 10500 ? "1\n" : "0\n");
    const auto path = dir.Write("t.txt", table).string();

    std::filesystem::create_directory(dir.Path() / "usual");
    const ProcessResult usual = RunProcess(TorvExecutable(), {path, "--target", "3", "--out", "usual"}, dir.Path().string());
    EXPECT_NE(usual.err.find("прочитаны только первые 10 000"), std::string::npos) << usual.err;

    std::vector<std::string> files;
    for (const char* engine : {"fast", "plain"}) {
        std::filesystem::create_directory(dir.Path() / engine);
        const ProcessResult run = RunProcess(
            TorvExecutable(), {path, "--target", "3", "--numbers", "--max-rows", "20000", "--engine", engine, "--out", engine},
            dir.Path().string());
        // Must end the test on failure, since the comparison after the loop reads both entries of
        // files.
        ASSERT_EQ(run.exitStatus, 0) << engine << ": " << run.err;
        EXPECT_EQ(run.err.find("прочитаны"), std::string::npos) << run.err;
        files.push_back(ReadOut(dir, engine, "Torv.txt") + ReadOut(dir, engine, "ZnW.txt") + ReadOut(dir, engine, "RImp.txt"));
    }
    EXPECT_EQ(files[0], files[1]);
    // No cell exceeds 9972, so a cell's value cannot supply this text.
    EXPECT_NE(files[0].find("10500"), std::string::npos) << "the last row's term lists it";
}

// The in-memory runs of cross-validation and the class models train on more
// than 10,000 rows under the same limit, where they once ended the process.
TEST(BatchRowLimit, CrossValidationAndClassModelsTrainPastTenThousandRows)
{
    TempDir dir;
    std::string table;
    // Every seventh row is a target, 1,500 in all, and some of them, such as row 10003, lie past
    // the usual limit.
    for (int row = 1; row <= 10500; ++row)
        table += std::to_string(row % 9973) + " " + std::to_string(row % 89) + " " + (row % 7 == 0 ? "1\n" : "0\n");
    const auto path = dir.Write("t.txt", table).string();
    const struct {
        std::vector<std::string> args;
        const char* shown;
    } runs[] = {
        {{"--cv", "42"}, "Pooled over the folds"},
        {{"--all-values", "--out", "."}, "Classes of X3"},
        {{"--all-values", "--cv", "42"}, "accuracy"},
    };
    for (const auto& r : runs) {
        std::vector<std::string> args = {path, "--target", "3", "--max-rows", "10500"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const ProcessResult run = RunProcess(TorvExecutable(), args, dir.Path().string());
        EXPECT_EQ(run.exitStatus, 0) << r.shown << ": " << run.err;
        EXPECT_NE(run.out.find(r.shown), std::string::npos) << run.out;
    }
}

}  // namespace

}  // namespace torv
