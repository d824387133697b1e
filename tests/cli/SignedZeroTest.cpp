// −0 read from a table is written «0.» wherever a number is written: the
// variables list, the terms' bounds in the list and in Torv.txt, and the
// bounds of RImp.txt, by both engines.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

TEST(SignedZero, TheVariablesListShowsNoSign)
{
    TempDir dir;
    dir.Write("t.txt", "-0 -0.0 -.0e5 -1\n1 0 0 0\n");
    const ProcessResult run = RunProcess(TorvExecutable(), {"t.txt", "--list"}, dir.Path().string());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "X1;  ->0.;\nX2;  ->0.;\nX3;  ->0.;\nX4;  ->-1.;\n");
}

// The non-target row at −0 gives the upper bound of the term.
TEST(SignedZero, ATermBoundAtMinusZeroShowsNoSign)
{
    TempDir dir;
    dir.Write("t.txt", "-0.25 1\n-0 0\n-0.5 0\n-0.1 1\n");
    for (const std::string engine : {"plain", "fast"}) {
        SCOPED_TRACE(engine);
        const ProcessResult run =
            RunProcess(TorvExecutable(), {"t.txt", "--target", "2", "--engine", engine}, dir.Path().string());
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_NE(run.out.find("\n( -0.5 < X1 < 0. )\n"), std::string::npos) << run.out;
        EXPECT_NE(ReadBytes(dir.Path() / "Torv.txt").find("\r\n( -0.5 < X1 < 0. )\r\n"), std::string::npos);
        EXPECT_EQ(ReadBytes(dir.Path() / "RImp.txt"), "1,;-0,5;\"<\";1;\"<\";0,\r\n");
    }
}

}  // namespace

}  // namespace torv
