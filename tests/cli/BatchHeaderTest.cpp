/*
 * Runs the torv program on small tables and checks what --header changes and what it leaves alone.
 * The tests write t.txt into a temporary folder, start the program there, mostly through RunOn,
 * and compare its exit status, stdout, stderr and result files with fixed text or with an earlier
 * run. RunOn removes the three result files after reading them, so runs that share a folder do not
 * mix their results; a model file stays and can be read afterwards. Refused headers are
 * table-driven, and the last two tests cover a first line that does not suit the options given.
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

namespace {

// Six rows of four columns. The last column is 1 in rows 1, 3 and 5, which are the rows where the
// second column is 5.
const std::string kRows = "1 5 0.5 1\n2 6 0.1 0\n3 5 0.7 1\n4 9 0.2 0\n5 5 0.9 1\n6 7 0.3 0\n";
// Four names for the four columns of kRows. Commas separate them, except the one inside the
// quotes, which belongs to the third name.
const std::string kHeader = "id,size,\"petal, width\",class\n";

struct Outputs {
    ProcessResult run;
    std::vector<std::string> files;
};

// Runs torv in dir on t.txt and collects what it printed and the three result files.
Outputs RunOn(const TempDir& dir, const std::vector<std::string>& options)
{
    std::vector<std::string> args = {"t.txt"};
    args.insert(args.end(), options.begin(), options.end());
    Outputs outputs{RunProcess(TorvExecutable(), args, dir.Path().string()), {}};
    for (const char* name : {"Torv.txt", "ZnW.txt", "RImp.txt"}) {
        // A missing file is recorded as "(none)", which tells it from an empty one. The entries
        // keep the order of the names, so files[0] is Torv.txt.
        outputs.files.push_back(fs::exists(dir.Path() / name) ? ReadBytes(dir.Path() / name) : "(none)");
        // Without this, a later run in the same folder that wrote nothing would seem to have
        // written the files of the run before.
        fs::remove(dir.Path() / name);
    }
    return outputs;
}

TEST(BatchHeader, LeavesTheListTheStatusAndTheResultFilesAsWithoutIt)
{
    TempDir dir;
    dir.Write("t.txt", kRows);
    const Outputs plain = RunOn(dir, {"--target", "4", "--mask", "1", "--numbers"});
    ASSERT_EQ(plain.run.exitStatus, 0) << plain.run.err;

    dir.Write("t.txt", kHeader + kRows);
    // The run must come out the same whether the columns are given by name or as X4 and a plain
    // number.
    for (const auto& named : {std::vector<std::string>{"--header", "--target", "class", "--mask", "id", "--numbers"},
                              std::vector<std::string>{"--header", "--target", "X4", "--mask", "1", "--numbers"}}) {
        const Outputs withHeader = RunOn(dir, named);
        EXPECT_EQ(withHeader.run.exitStatus, 0) << withHeader.run.err;
        EXPECT_EQ(withHeader.run.out, plain.run.out);
        // The duration can differ between two equal runs, so it is taken out before comparing.
        EXPECT_EQ(WithoutDuration(withHeader.run.err), WithoutDuration(plain.run.err));
        EXPECT_EQ(withHeader.files, plain.files);
    }
}

TEST(BatchHeader, PutsTheNamesIntoTheModel)
{
    TempDir dir;
    dir.Write("t.txt", kHeader + kRows);
    const Outputs run = RunOn(dir, {"--header", "--target", "class", "--mask", "id", "--model", "m.json"});
    ASSERT_EQ(run.run.exitStatus, 0) << run.run.err;
    const auto model = nlohmann::json::parse(ReadBytes(dir.Path() / "m.json"));
    EXPECT_EQ(model["table"]["names"], nlohmann::json({"id", "size", "petal, width", "class"}));
    // The file has seven lines here, but the header does not count as a row.
    EXPECT_EQ(model["table"]["rows"], 6);
    EXPECT_EQ(model["target"]["name"], "class");
    EXPECT_EQ(model["mask"], nlohmann::json({1}));
    // Column numbers start at 1 and the names array at 0: a factor on column 2 must carry
    // names[1], which is "size".
    for (const auto& term : model["terms"])
        for (const auto& factor : term["factors"])
            EXPECT_EQ(factor["name"], model["table"]["names"][factor["column"].get<int>() - 1]);
}

// The variables list shows each column's name after its number, as the
// window's list does.
TEST(BatchHeader, ANameInQuotesMayHoldASeparatorAndRowsStartAfterIt)
{
    TempDir dir;
    dir.Write("t.txt", kHeader + kRows);
    const Outputs list = RunOn(dir, {"--header", "--list"});
    // The values after the arrows are those of the first row below the header, 1 5 0.5 1.
    EXPECT_EQ(list.run.out, "X1 (id);  ->1.;\nX2 (size);  ->5.;\nX3 (petal, width);  ->0.5;\nX4 (class);  ->1.;\n");
}

struct RefusedCase {
    const char* name;
    std::string table;
    std::vector<std::string> options;
    std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class BatchHeaderRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(BatchHeaderRefused, FailsAndWritesNothing)
{
    TempDir dir;
    dir.Write("t.txt", GetParam().table);
    const Outputs run = RunOn(dir, GetParam().options);
    EXPECT_EQ(run.run.exitStatus, 1);
    EXPECT_EQ(run.run.err, GetParam().message);
    EXPECT_EQ(run.run.out, "");
    EXPECT_EQ(run.files, (std::vector<std::string>(3, "(none)")));
    EXPECT_FALSE(fs::exists(dir.Path() / "m.json"));
}

// The first two headers hold 3 and 5 names against 4 columns. In UnknownMask "size" exists, so the
// message names "weight" alone. In AmbiguousName the count fits, and the refusal comes from asking
// for a name that two columns share.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchHeaderRefused,
    testing::Values(
        RefusedCase{"FewerNames", "a b c\n" + kRows, {"--header", "--target", "4", "--model", "m.json"},
                    "torv: the header of t.txt holds 3 names, but the table has 4 columns\n"},
        RefusedCase{"MoreNames", "a b c d e\n" + kRows, {"--header", "--list"},
                    "torv: the header of t.txt holds 5 names, but the table has 4 columns\n"},
        RefusedCase{"UnknownTarget", kHeader + kRows, {"--header", "--target", "kind", "--model", "m.json"},
                    "torv: no column is named \"kind\"\n"},
        RefusedCase{"UnknownMask", kHeader + kRows, {"--header", "--target", "class", "--mask", "size,weight"},
                    "torv: no column is named \"weight\"\n"},
        RefusedCase{"AmbiguousName", "a a b c\n" + kRows, {"--header", "--target", "a"},
                    "torv: more than one column is named \"a\"\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchHeader, WithoutItAHeaderLikeFirstLineGetsAHintAndTheRunGoesOn)
{
    TempDir dir;
    dir.Write("t.txt", kHeader + kRows);
    const Outputs hinted = RunOn(dir, {"--target", "4"});
    const std::string hint =
        "torv: the first line of the table holds no number and looks like a header; use --header to read it as column names\n";
    // rfind with position 0 matches at the very start or not at all, so the hint must come first
    // while the rest of stderr stays free.
    ASSERT_EQ(hinted.run.err.rfind(hint, 0), 0u) << hinted.run.err;
    EXPECT_EQ(hinted.run.exitStatus, 0);
    // The first line is still the row of zeros it always was.
    EXPECT_NE(hinted.files[0], "(none)");
    const Outputs list = RunOn(dir, {"--list"});
    EXPECT_EQ(list.run.out, "X1;  ->0.;\nX2;  ->0.;\nX3;  ->0.;\nX4;  ->0.;\n");

    dir.Write("t.txt", kRows);
    EXPECT_EQ(RunOn(dir, {"--list"}).run.err, "");
}

// A first line of numbers read as names is most likely a row lost: every
// command that takes --header says so, and goes on as asked.
TEST(BatchHeader, WithItAFirstLineOfNumbersGetsAWarning)
{
    TempDir dir;
    dir.Write("t.txt", kRows);
    const std::string warning =
        "torv: the first line of t.txt holds only numbers, yet --header reads it as column names, not as a row\n";
    // The names read here are 1, 5, 0.5 and 1. None of them is 4, so the target is still found by
    // its column number.
    const Outputs run = RunOn(dir, {"--target", "4", "--header", "--model", "m.json"});
    EXPECT_EQ(run.run.err.rfind(warning, 0), 0u) << run.run.err;
    EXPECT_EQ(run.run.exitStatus, 0);

    // Uses the m.json that the run above left in the folder. RunOn does not fit, as it puts t.txt
    // before the other arguments.
    const ProcessResult applied =
        RunProcess(TorvExecutable(), {"apply", "m.json", "t.txt", "--header"}, dir.Path().string());
    EXPECT_EQ(applied.err.rfind(warning, 0), 0u) << applied.err;
    EXPECT_EQ(applied.exitStatus, 0);

    dir.Write("t.txt", kHeader + kRows);
    EXPECT_EQ(RunOn(dir, {"--target", "4", "--header"}).run.err.find("holds only numbers"), std::string::npos);
}

}  // namespace

}  // namespace torv
