/*
 * Checks the two ways the command turns down its arguments, each with a parameterized suite that
 * runs the real program on a small table of three columns. Requests that are well formed but
 * cannot be run end with status 1 and an exact message, and the order of the checks decides which
 * message that is. Arguments that are wrong in themselves end with status 2 and a line starting
 * with the program's name. In both suites standard output must stay empty.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

struct ValidationCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char* name;
    std::vector<std::string> args;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it,
// failures would show the raw bytes of the struct.
void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }

class BatchValidation : public testing::TestWithParam<ValidationCase> {};

TEST_P(BatchValidation, ShowsTheFirstMessageAndFails)
{
    TempDir dir;
    // Columns 1 to 3 exist, so the targets and masks of the cases are all in range and the run
    // gets as far as the checks under test.
    dir.Write("t.txt", "1 2 3\n0 2 4\n");
    std::vector<std::string> args = {"t.txt"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ProcessResult run = RunProcess(TorvExecutable(), args, dir.Path().string());

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    // The message, then the empty status of a refused run.
    EXPECT_EQ(run.err, GetParam().message + "\n\n");
    // No case names an output folder, so results would have appeared here, in the working folder.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Torv.txt"));
}

const std::string kNoTarget = "Нет переменной-цели...";
const std::string kOnlyOne = "Нужна только ОДНА переменная-цель...";
const std::string kNoValue = "Нет ЗНАЧЕНИЯ цели...";

// The target is judged before the value: TwoTargetsAndNoValue passes the same value argument as
// NoValue, yet must report the targets. Entries are counted as written, so "2,2" is two targets
// although it names one column.
INSTANTIATE_TEST_SUITE_P(
    Precedence, BatchValidation,
    testing::Values(ValidationCase{"EmptyTarget", {"--target", ""}, kNoTarget},
                    ValidationCase{"EmptyTargetAndValue", {"--target", "", "--value", ""}, kNoTarget},
                    ValidationCase{"SameTargetTwice", {"--target", "2,2"}, kOnlyOne},
                    ValidationCase{"TwoTargetsAndNoValue", {"--target", "1,X3", "--value", ""}, kOnlyOne},
                    ValidationCase{"NoValue", {"--target", "2", "--value", ""}, kNoValue},
                    ValidationCase{"NoValueWithMask", {"--target", "2", "--mask", "1,3", "--value", ""}, kNoValue}),
    [](const auto& info) { return std::string(info.param.name); });

// Carries no expected message, because the test looks only at how standard error begins.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class BatchUsage : public testing::TestWithParam<UsageCase> {};

// Columns the table does not have, and an empty output folder, never reach the run.
TEST_P(BatchUsage, IsAUsageErrorAndRunsNothing)
{
    TempDir dir;
    dir.Write("t.txt", "1 2 3\n");
    std::vector<std::string> args = {"t.txt"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ProcessResult run = RunProcess(TorvExecutable(), args, dir.Path().string());
    EXPECT_EQ(run.exitStatus, 2);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(run.err.rfind("torv: ", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
}

// With three columns numbered from 1, both 0 and 4 fall just outside, and the mask "2,9" fails for
// its second entry alone. Huge does not fit in 64 bits, so it must be refused rather than wrap
// round to some valid column. A tolerance of exactly 1 is already too large, and "0.1x" shows that
// trailing characters are not ignored.
INSTANTIATE_TEST_SUITE_P(Cases, BatchUsage,
                         testing::Values(UsageCase{"Zero", {"--target", "0"}}, UsageCase{"Beyond", {"--target", "4"}},
                                         UsageCase{"Huge", {"--target", "99999999999999999999"}},
                                         UsageCase{"Letters", {"--target", "abc"}},
                                         UsageCase{"Separator", {"--target", ","}},
                                         UsageCase{"Negative", {"--target", "-1"}},
                                         UsageCase{"MaskBeyond", {"--target", "1", "--mask", "2,9"}},
                                         UsageCase{"EmptyOutputDirectory", {"--target", "1", "--out", ""}},
                                         UsageCase{"LineBreakInValue", {"--target", "1", "--value", "1\nX"}},
                                         UsageCase{"CarriageReturnInValue", {"--target", "1", "--value", "1\r"}},
                                         UsageCase{"TabInValue", {"--target", "1", "--value", "\t1"}},
                                         UsageCase{"DeleteInValue", {"--target", "1", "--value", "1\x7f"}},
                                         UsageCase{"NoTable", {}},
                                         UsageCase{"ToleranceOne", {"--target", "1", "--tolerance", "1"}},
                                         UsageCase{"ToleranceNegative", {"--target", "1", "--tolerance", "-0.1"}},
                                         UsageCase{"ToleranceNotANumber", {"--target", "1", "--tolerance", "0.1x"}},
                                         UsageCase{"ToleranceNaN", {"--target", "1", "--tolerance", "nan"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace torv
