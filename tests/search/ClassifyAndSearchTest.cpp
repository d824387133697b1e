/*
 * Runs row classification and the search for terms on small tables and on two example files, and
 * checks what they leave in the working state and tell the host. Open loads a table, and Search
 * takes target, mask, inverse flag and value and works on what Open loaded. A later Search
 * overwrites the same state, so tests that compare two searches copy the first result or use a
 * second session. Row numbers count from 1.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "SearchFixture.h"

namespace torv {

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ClassifyAndSearch : public SearchTest {};

// Rows 1, 4 and 5 are target rows with terms; row 3 equals the non-target
// row 2 on X1 and X2 and collides.
constexpr std::string_view kFourTargets =
    "0 0 1\n"
    "5 5 0\n"
    "5 5 1\n"
    "1 0 1\n"
    "2 2 1\n";

TEST_F(ClassifyAndSearch, ReportsProgressPerProcessedRowAndSkipsTheCollidingOne)
{
    Open(kFourTargets);
    Search("X3.;");

    // The range and the total in the status count all four target rows, but the position advances
    // only for rows that are searched, so it ends at 3.
    EXPECT_THAT(host.events,
                ElementsAre("range 1 4", "step 5", "pos 1", "write", "pos 2", "write", "pos 3", "write"));
    EXPECT_THAT(host.statuses, ElementsAre(" Целевых строк :4. Обрабатывается : 1",
                                           " Целевых строк :4. Обрабатывается : 2",
                                           " Целевых строк :4. Обрабатывается : 3"));
    EXPECT_EQ(Work().g_collisionCount, 1);
    EXPECT_EQ(Work().g_termCount, 3);
    // Terms in the order of their target rows 1, 4 and 5; ties between X1
    // and X2 go to X1, and the covers count every target row of the table.
    EXPECT_THAT(Work().g_terms,
                ElementsAre("( 0. <= X1 < 5. )  &  ", "( 0. <= X2 < 5. )  &  ", "( 2. <= X1 < 5. )  &  "));
    // Row 3 has 5 in both columns and the upper bounds exclude 5, so no term lists it.
    EXPECT_THAT(Work().g_termRows, ElementsAre("1.;4.;5.;", "1.;4.;5.;", "5.;"));
    EXPECT_THAT(Work().g_termCover, ElementsAre(3u, 3u, 1u));
    // A completed search leaves no file lines, unlike the early ends below.
    EXPECT_THAT(Work().g_fileLines, IsEmpty());
}

struct EarlyEnd {
    const char* name;
    const char* table;
    const char* mask;
    int inverse;
    const char* message;
    std::vector<std::string> events;
    int collisions;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const EarlyEnd& c, std::ostream* os) { *os << c.name; }

class SearchEarlyEnds : public SearchTest, public testing::WithParamInterface<EarlyEnd> {};

TEST_P(SearchEarlyEnds, ShowTheMessageAndLeaveNoTermsAndTheFileLines)
{
    const EarlyEnd& c = GetParam();
    Open(c.table);
    // Taken before the search, because a search that completes empties these lines.
    const std::size_t fileLines = Work().g_fileLines.size();
    Search("X3.;", c.mask, c.inverse);

    EXPECT_THAT(host.messages, ElementsAre(c.message));
    EXPECT_EQ(host.events, c.events);
    EXPECT_THAT(host.statuses, IsEmpty());
    EXPECT_EQ(Work().g_collisionCount, c.collisions);
    EXPECT_EQ(Work().g_termCount, 0);
    EXPECT_THAT(Work().g_terms, IsEmpty());
    EXPECT_THAT(Work().g_termRows, IsEmpty());
    EXPECT_THAT(Work().g_termCover, IsEmpty());
    EXPECT_EQ(Work().g_fileLines.size(), fileLines);
}

const char* const kNoTargetRows = "Нет целевых строк.";
const char* const kNoNonTargetRows = "Нет НЕцелевых строк.";
const char* const kAllCollide = "Все целевые строки совпали с нецелевыми. Нет импликаций.";

// The first four cases end before the progress range is set, so the message is the only event. The
// last two end later, once every target row has turned out to collide: with X1 and X2 masked, no
// column is left to tell rows apart, so both target rows count as collisions.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchEarlyEnds,
    testing::Values(
        EarlyEnd{"NoRowHasTheValue", "0 0 0\n1 1 0\n", "", 0, kNoTargetRows, {"message Нет целевых строк."}, 0},
        EarlyEnd{"InverseAndEveryRowHasIt", "0 0 1\n1 1 1\n", "", 1, kNoTargetRows, {"message Нет целевых строк."}, 0},
        EarlyEnd{"EveryRowHasTheValue", "0 0 1\n1 1 1\n", "", 0, kNoNonTargetRows,
                 {"message Нет НЕцелевых строк."}, 0},
        EarlyEnd{"InverseAndNoRowHasIt", "0 0 0\n1 1 0\n", "", 1, kNoNonTargetRows,
                 {"message Нет НЕцелевых строк."}, 0},
        EarlyEnd{"EqualOnEveryColumn", "1 1 1\n1 1 0\n2 2 0\n", "", 0, kAllCollide,
                 {"range 1 1", "step 5", "message " + std::string(kAllCollide)}, 1},
        EarlyEnd{"EveryOtherColumnMasked", "0 5 1\n1 6 0\n2 7 1\n", "X1.;X2.;", 0, kAllCollide,
                 {"range 1 2", "step 5", "message " + std::string(kAllCollide)}, 2}),
    [](const testing::TestParamInfo<EarlyEnd>& info) { return std::string(info.param.name); });

TEST_F(ClassifyAndSearch, InverseSwapsTargetAndNonTargetRows)
{
    Open("0 0 1\n1 1 0\n2 0 1\n3 1 0\n");
    Search("X3.;");
    const std::vector<short> direct(Work().g_rowClass.begin(), Work().g_rowClass.begin() + 4);
    Search("X3.;", "", 1);
    const std::vector<short> inverse(Work().g_rowClass.begin(), Work().g_rowClass.begin() + 4);

    // 2 marks a target row and -1 a non-target row.
    EXPECT_THAT(direct, ElementsAre(2, -1, 2, -1));
    EXPECT_THAT(inverse, ElementsAre(-1, 2, -1, 2));
}

// The inverse model for class 2 of the iris table is the direct model of a
// table whose target column says "not class 2" as 1.
TEST_F(ClassifyAndSearch, InverseModelEqualsTheDirectModelOfTheComplement)
{
    const std::string iris = ReadBytes(std::filesystem::path(TORV_SOURCE_DIR) / "examples/iris.txt");
    std::istringstream lines(iris);
    std::string complement;
    for (std::string line; std::getline(lines, line);) {
        // The class is the last field and is judged by its first character alone, which ignores a
        // carriage return after it but needs one-digit classes.
        const std::size_t lastField = line.find_last_of(' ') + 1;
        complement += line.substr(0, lastField) + (line.substr(lastField, 1) == "2" ? "0" : "1") + "\n";
    }

    Open(iris);
    Search("X5.;", "", 1, "2");
    const std::vector<std::string> inverseTerms = Work().g_terms;
    const std::vector<std::string> inverseRows = Work().g_termRows;

    Open(complement);
    Search("X5.;", "", 0, "1");

    // One term for each of the 100 rows outside class 2; the count also keeps two empty lists from
    // passing as equal.
    ASSERT_EQ(inverseTerms.size(), 100u);
    EXPECT_EQ(Work().g_terms, inverseTerms);
    EXPECT_EQ(Work().g_termRows, inverseRows);
}

TEST_F(ClassifyAndSearch, TargetRowEqualOnEveryActiveColumnCollidesEvenIfAMaskedOneDiffers)
{
    // Row 1 differs from row 2 only in X2.
    Open("1 2 1\n1 3 0\n4 4 0\n9 9 1\n");

    Search("X3.;");
    EXPECT_EQ(Work().g_collisionCount, 0);
    // Row 1 shares X1 = 1 with row 2, so only X2 can separate them, with row 2's value 3 as the
    // excluded bound. Once X2 is masked nothing is left, and row 1 collides.
    EXPECT_THAT(Work().g_terms, ElementsAre("( 2. <= X2 < 3. )  &  ", "( 4. < X1 <= 9. )  &  "));

    Search("X3.;", "X2.;");
    EXPECT_EQ(Work().g_collisionCount, 1);
    EXPECT_THAT(Work().g_terms, ElementsAre("( 4. < X1 <= 9. )  &  "));
    EXPECT_THAT(Work().g_termRows, ElementsAre("4.;"));
    EXPECT_THAT(host.events, ElementsAre("range 1 2", "step 5", "pos 1", "write"));
}

TEST_F(ClassifyAndSearch, ASecondRunOnTheSameTableCarriesNothingOver)
{
    const std::string biopsy = ReadBytes(std::filesystem::path(TORV_SOURCE_DIR) / "examples/biopsy.txt");
    Open(biopsy);
    // This search differs from the next in masks and direction, so leftover masks, row classes,
    // terms or collisions could change the second result.
    Search("X10.;", "X1.;X5.;", 1);
    Search("X10.;", "X2.;");

    SearchSession fresh;
    fresh.Open(dir, biopsy);
    fresh.Search("X10.;", "X2.;");

    // Without this, two searches that found nothing would compare as equal.
    EXPECT_FALSE(Work().g_terms.empty());
    EXPECT_EQ(Work().g_terms, fresh.work->g_terms);
    EXPECT_EQ(Work().g_termRows, fresh.work->g_termRows);
    EXPECT_EQ(Work().g_termCover, fresh.work->g_termCover);
    EXPECT_EQ(Work().g_collisionCount, fresh.work->g_collisionCount);
}

}  // namespace

}  // namespace torv
