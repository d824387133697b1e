/*
 * Checks how the torv command line is read, from wrong usage to unusual but valid spellings. A
 * parameterized test covers the usage errors, which must end with exit status 2, one message and a
 * pointer to the help, and print nothing on stdout. The remaining tests cover the help itself, the
 * "--" that ends the options, and option values that are negative, empty, joined with "=" or
 * repeated. Where two spellings should mean the same, the test runs both and compares their output
 * instead of spelling it out.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

// One wrong command line and its message. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores. The message has no newline at its end, as the
// test adds it.
struct UsageText {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // the first line of stderr
};

// GoogleTest finds this overload by the argument's type and shows the case by its name instead of
// dumping the struct.
void PrintTo(const UsageText& c, std::ostream* os) { *os << c.name; }

class BatchOptionErrors : public testing::TestWithParam<UsageText> {};

// Each usage error says what is wrong in one line, then where the help is,
// exit 2.
TEST_P(BatchOptionErrors, SayWhatIsWrongThenPointToTheHelp)
{
    TempDir dir;
    // Three columns, which is where the range 1..3 in the ColumnBeyond message comes from.
    dir.Write("t.txt", "1 2 3\n0 2 4\n");
    const ProcessResult run = RunProcess(TorvExecutable(), GetParam().args, dir.Path().string());
    EXPECT_EQ(run.exitStatus, 2);
    // The whole of stderr is compared, so a second complaint about the same command line would
    // fail the test.
    EXPECT_EQ(run.err, GetParam().message + "\nTry 'torv --help' for more information.\n");
    EXPECT_EQ(run.out, "");
}

// Number limits are tried right at the edge: 0 and 1000001 lie just outside 1 to 1000000, and
// 18446744073709551616 is 2^64, one more than a 64-bit unsigned number can hold. EmptyOut differs
// from a missing value: the value is there, but it is empty. Most files named besides t.txt do not
// exist, and the usage error must still be the one reported. In the last two cases "--" turns what
// looks like an option into a second table.
INSTANTIATE_TEST_SUITE_P(
    Texts, BatchOptionErrors,
    testing::Values(
        UsageText{"NoTable", {}, "torv: no TABLE given"},
        UsageText{"TwoTables", {"t.txt", "u.txt", "--target", "1"}, "torv: more than one TABLE: u.txt"},
        UsageText{"UnknownOption", {"t.txt", "--target", "1", "--fast"}, "torv: unknown option --fast"},
        UsageText{"TargetWithoutValue", {"t.txt", "--target"}, "torv: --target needs a value"},
        UsageText{"ValueWithoutValue", {"t.txt", "--target", "1", "--value"}, "torv: --value needs a value"},
        UsageText{"NeitherTargetNorList", {"t.txt"}, "torv: --target or --list is needed"},
        UsageText{"ListAndTarget", {"t.txt", "--list", "--target", "1"}, "torv: --list takes no --target"},
        UsageText{"EmptyOut", {"t.txt", "--target", "1", "--out", ""}, "torv: --out needs a directory"},
        UsageText{"OtherEngine", {"t.txt", "--target", "1", "--engine", "quick"}, "torv: --engine takes plain or fast"},
        UsageText{"ColumnBeyond", {"t.txt", "--target", "4"}, "torv: column \"4\" is not one of 1..3"},
        UsageText{"ListAndModel", {"t.txt", "--list", "--model", "m.json"}, "torv: --list takes no --model"},
        UsageText{"ReportAlone", {"t.txt", "--target", "1", "--report", "r.json"}, "torv: --report needs --test or --cv"},
        UsageText{"SeedAlone", {"t.txt", "--target", "1", "--seed", "3"}, "torv: --seed needs --cv"},
        UsageText{"MaxRowsZero", {"t.txt", "--target", "1", "--max-rows", "0"},
                  "torv: --max-rows takes a whole number N from 1 to 1000000"},
        UsageText{"MaxRowsBeyond", {"t.txt", "--target", "1", "--max-rows", "1000001"},
                  "torv: --max-rows takes a whole number N from 1 to 1000000"},
        UsageText{"MaxRowsNotANumber", {"t.txt", "--list", "--max-rows", "many"},
                  "torv: --max-rows takes a whole number N from 1 to 1000000"},
        UsageText{"FoldsNotANumber", {"t.txt", "--target", "1", "--cv", "ten"}, "torv: --cv takes a whole number K"},
        UsageText{"FoldsNegative", {"t.txt", "--target", "1", "--cv", "-3"}, "torv: --cv takes a whole number K"},
        UsageText{"SeedTooLarge", {"t.txt", "--target", "1", "--cv", "2", "--seed", "18446744073709551616"},
                  "torv: --seed takes a whole number from 0 to 18446744073709551615"},
        UsageText{"FoldsAndTest", {"t.txt", "--target", "1", "--cv", "2", "--test", "t.txt"}, "torv: --cv takes no --test"},
        UsageText{"FoldsAndModel", {"t.txt", "--target", "1", "--cv", "2", "--model", "m.json"},
                  "torv: --cv writes no model: it takes no --model"},
        UsageText{"FoldsAndOut", {"t.txt", "--target", "1", "--cv", "2", "--out", "."},
                  "torv: --cv writes no result files: it takes no --out"},
        UsageText{"PredictionsOutsideApply", {"t.txt", "--target", "1", "--predictions", "p.csv"},
                  "torv: unknown option --predictions"},
        UsageText{"ApplyWithoutTable", {"apply", "m.json"}, "torv: apply needs MODEL and TABLE"},
        UsageText{"ApplyWithRunOptions", {"apply", "m.json", "t.txt", "--target", "1"}, "torv: unknown option --target"},
        UsageText{"ApplyAfterATable", {"t.txt", "apply", "m.json", "t.txt"}, "torv: apply takes its TABLE after MODEL: t.txt"},
        UsageText{"TuneAlone", {"t.txt", "--target", "1", "--tune"}, "torv: --tune needs --all-values"},
        UsageText{"SoftAlone", {"t.txt", "--target", "1", "--soft", "0.5"}, "torv: --soft needs --all-values"},
        UsageText{"EditAlone", {"t.txt", "--target", "1", "--edit", "3"}, "torv: --edit needs --all-values"},
        UsageText{"TwoTablesAfterTheEnd", {"--target", "1", "--", "t.txt", "-u.txt"}, "torv: more than one TABLE: -u.txt"},
        UsageText{"OptionAfterTheEnd", {"--", "t.txt", "--target", "1"}, "torv: more than one TABLE: --target"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchOptions, HelpPrintsTheUsageOnStdout)
{
    // "apply --help" must print the help although apply otherwise needs MODEL and TABLE. No
    // working folder is passed, as no file is read.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}, {"apply", "--help"}}) {
        const ProcessResult run = RunProcess(TorvExecutable(), args);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_NE(run.out.find("torv TABLE --target COLS"), std::string::npos);
        EXPECT_NE(run.out.find("torv apply MODEL TABLE"), std::string::npos);
        EXPECT_EQ(run.err, "");
    }
}

// "--" ends the options: a table whose name starts with "-" or is "apply"
// follows it; apply's MODEL and TABLE may follow it too.
TEST(BatchOptions, WhatFollowsTheEndOfTheOptionsIsATable)
{
    TempDir dir;
    const std::string rows = "1 2 3\n0 2 4\n";
    // The three files have the same rows, so their lists must be equal to the plain one whichever
    // name is given.
    for (const char* name : {"-t.txt", "apply", "t.txt"})
        dir.Write(name, rows);
    const ProcessResult plain = RunProcess(TorvExecutable(), {"t.txt", "--list"}, dir.Path().string());
    ASSERT_EQ(plain.exitStatus, 0) << plain.err;
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--list", "--", "-t.txt"},
                                                 {"--list", "--", "apply"},
                                                 {"--", "t.txt", "--list"}}) {
        const ProcessResult run = RunProcess(TorvExecutable(), args, dir.Path().string());
        // Only the last of the three command lines ends in "--list". There the option comes after
        // "--", counts as a second table, and is refused with status 2, so there is no list to
        // compare.
        if (args.back() == "--list") {
            EXPECT_EQ(run.exitStatus, 2) << "an option after -- is a second table";
            continue;
        }
        EXPECT_EQ(run.exitStatus, 0) << args.back() << ": " << run.err;
        EXPECT_EQ(run.out, plain.out) << args.back();
    }
    // "-m.json" directly after --model is taken as its value although it starts with a dash. It
    // needs no "--" here, while apply below does, because there the name stands on its own.
    const ProcessResult model = RunProcess(TorvExecutable(), {"t.txt", "--target", "3", "--value", "3", "--model", "-m.json"},
                                           dir.Path().string());
    ASSERT_EQ(model.exitStatus, 0) << model.err;
    const ProcessResult apply = RunProcess(TorvExecutable(), {"apply", "--", "-m.json", "-t.txt"}, dir.Path().string());
    EXPECT_EQ(apply.exitStatus, 0) << apply.err;
    EXPECT_NE(apply.out, "");
}

// Shows that an option takes the next argument as its value whatever it looks like, and that the
// last --target replaces the one before it.
TEST(BatchOptions, AValueMayLookLikeAnOptionOrBeEmptyAndTheLastOfRepeatedOptionsCounts)
{
    TempDir dir;
    // The value -1.5 occurs in column 3 alone. If the first --target, column 2, still counted, no
    // row would match and the expected term could not appear.
    dir.Write("t.txt", "1 2 -1.5\n0 2 4\n");
    // The one target row equals no other row: one term.
    const ProcessResult negative = RunProcess(TorvExecutable(), {"t.txt", "--target", "2", "--target", "3", "--value", "-1.5", "--out", "."},
                                              dir.Path().string());
    EXPECT_EQ(negative.exitStatus, 0) << negative.err;
    EXPECT_NE(negative.out.find("1.  M= 1."), std::string::npos) << negative.out;
    // The form with "=" must read the negative number in the same way, so the output has to equal
    // that of the separate arguments.
    const ProcessResult joined = RunProcess(TorvExecutable(), {"t.txt", "--target=3", "--value=-1.5"}, dir.Path().string());
    EXPECT_EQ(joined.out, negative.out);
    // An empty value passes the reading of the options, unlike a missing one. The run itself then
    // refuses it, which gives status 1 instead of the 2 of a usage error, and no pointer to the
    // help.
    const ProcessResult empty = RunProcess(TorvExecutable(), {"t.txt", "--target", "3", "--value", ""}, dir.Path().string());
    EXPECT_EQ(empty.exitStatus, 1);
    EXPECT_EQ(empty.err, "Нет ЗНАЧЕНИЯ цели...\n\n");
}

}  // namespace

}  // namespace torv
