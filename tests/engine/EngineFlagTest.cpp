#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

// The hidden --engine flag of the batch command: both engines write the
// same files from a real example, and the flag takes only its two words.
TEST(EngineFlag, BothEnginesOfTheBatchCommandWriteTheSameFiles)
{
    const TempDir dir;
    const std::string table = std::string(TORV_SOURCE_DIR) + "/examples/iris.txt";
    std::vector<std::string> outputs;
    for (const std::string engine : {"plain", "fast"}) {
        const auto out = dir.Path() / engine;
        std::filesystem::create_directories(out);
        const ProcessResult run = RunProcess(
            TorvExecutable(), {table, "--target", "5", "--value", "0", "--numbers", "--out", out.string(), "--engine", engine});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        outputs.push_back(run.out + ReadBytes(out / "Torv.txt") + ReadBytes(out / "ZnW.txt") + ReadBytes(out / "RImp.txt"));
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

TEST(EngineFlag, AnotherWordIsAUsageError)
{
    const std::string table = std::string(TORV_SOURCE_DIR) + "/examples/iris.txt";
    const ProcessResult run = RunProcess(TorvExecutable(), {table, "--target", "5", "--engine", "quick"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.err.find("--engine"), std::string::npos) << run.err;
    const ProcessResult help = RunProcess(TorvExecutable(), {"--help"});
    EXPECT_EQ(help.out.find("--engine"), std::string::npos) << "the flag is not for users";
}

}  // namespace

}  // namespace torv
