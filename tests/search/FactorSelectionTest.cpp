#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "SearchFixture.h"

namespace torv {

namespace {

using testing::ElementsAre;

class FactorSelection : public SearchTest {};

TEST_F(FactorSelection, AnOpenEndedFirstPassIsFollowedByASecondOnAnotherColumn)
{
    Open("1 1 1\n"
         "1 0 0\n"
         "0 1 0\n"
         "0 0 0\n");
    Search("X3.;");

    EXPECT_THAT(Work().g_terms, ElementsAre("( 0. < X2 <= 1. )  &  ( 0. < X1 <= 1. )  &  "));
    EXPECT_THAT(Work().g_termRows, ElementsAre("1.;"));
    EXPECT_THAT(Work().g_termCover, ElementsAre(1u));
}

struct ChoiceCase {
    const char* name;
    const char* table;  // the last column is the target
    const char* target;
    const char* mask;
    std::vector<std::string> terms;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class FactorChoice : public SearchTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(FactorChoice, GivesTheTerms)
{
    const ChoiceCase& c = GetParam();
    Open(c.table);
    Search(c.target, c.mask);
    EXPECT_EQ(Work().g_terms, c.terms);
}

// Row 1: X1 holds 1 target row, X2 and X3 hold 2 each; row 3: all hold 1.
constexpr const char* kCounts =
    "0 0 0 1\n"
    "1 5 5 0\n"
    "3 1 1 1\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, FactorChoice,
    testing::Values(
        ChoiceCase{"LowestColumnAmongTheLargestCounts", kCounts, "X4.;", "",
                   {"( 0. <= X2 < 5. )  &  ", "( 1. < X1 <= 3. )  &  "}},
        ChoiceCase{"MaskedColumnIsNeitherCountedNorChosen", kCounts, "X4.;", "X2.;",
                   {"( 0. <= X3 < 5. )  &  ", "( 1. < X1 <= 3. )  &  "}},
        ChoiceCase{"OnlyUnmaskedColumnLeft", kCounts, "X4.;", "X3.;X2.;",
                   {"( 0. <= X1 < 1. )  &  ", "( 1. < X1 <= 3. )  &  "}},
        // X2 holds every target row, but a non-target row shares its value.
        ChoiceCase{"BlockedColumnIsNeverChosen", "5 0 1\n7 0 0\n5 0 1\n9 0 1\n9 0 1\n", "X3.;", "",
                   {"( 5. <= X1 < 7. )  &  ", "( 5. <= X1 < 7. )  &  ", "( 7. < X1 <= 9. )  &  ",
                    "( 7. < X1 <= 9. )  &  "}},
        ChoiceCase{"NoValueBelowGivesTheOwnValueAsLowerEnd", "0 5 1\n0 8 0\n1 9 0\n", "X3.;", "",
                   {"( 5. <= X2 < 8. )  &  "}},
        ChoiceCase{"RealValuesWithSixDigits", "0.05 1\n-1.25 0\n2.5 0\n", "X2.;", "",
                   {"( -1.25 < X1 < 2.5 )  &  "}},
        ChoiceCase{"OwnValueAndExponentForms", "0.05 1\n1234567 0\n", "X2.;", "",
                   {"( 5.e-002 <= X1 < 1.23457e+006 )  &  "}},
        ChoiceCase{"TargetColumnNeedNotBeTheLast", "1 0 5\n0 0 7\n1 4 5\n", "X1.;", "",
                   {"( 5. <= X3 < 7. )  &  ", "( 5. <= X3 < 7. )  &  "}}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// A pass that finds no open column adds no factor and ends the term; the
// search never gets there, but a pass must not run on for ever or index
// outside the arrays if it does.
TEST(FactorSelectionWithoutColumn, AddsNoFactorAndEndsTheTerm)
{
    TestView tv;
    WorkState& w = *tv.work;
    w.g_rowCount = 2;
    w.g_colCount = 2;
    w.g_table[0][0] = 1;
    w.g_table[0][1] = 2;
    w.g_table[1][0] = 3;
    w.g_table[1][1] = 4;
    w.g_rowClass[0] = 2;
    w.g_rowClass[1] = -1;
    FillCodes(w.g_rowExcluded, 2, -1);
    FillCodes(w.g_rowCovered, 2, -1);
    w.g_colState[0] = 1;
    w.g_colState[1] = -1;
    w.g_colBlocked[0] = -1;
    w.g_colBlocked[1] = 1;
    w.g_chosenCol = -1;
    w.g_moreToExclude = 1;
    w.g_termText = "( 0. < X2 <= 2. )  &  ";

    FindNeighbourBounds(*tv.work, 0);
    SelectFactor(*tv.work, 0);

    EXPECT_EQ(w.g_chosenCol, -1);
    EXPECT_EQ(w.g_moreToExclude, 0);
    EXPECT_EQ(w.g_termText, "( 0. < X2 <= 2. )  &  ");
    EXPECT_THAT(std::vector<short>(w.g_colBlocked.begin(), w.g_colBlocked.begin() + 2), ElementsAre(-1, 1));
    EXPECT_THAT(std::vector<short>(w.g_rowExcluded.begin(), w.g_rowExcluded.begin() + 2), ElementsAre(-1, -1));
}

}  // namespace

}  // namespace torv
