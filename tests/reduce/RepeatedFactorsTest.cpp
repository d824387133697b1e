/*
 * Checks the stage that leaves one factor for each variable in a term. A term exists as text in
 * g_sortedTerms and, in the last test, also as numbers in g_sortedModels. With text alone the
 * first factor on a variable stays and later ones go. With numbers and a table, the text keeps the
 * first factors only while they shut out the non-target rows that the whole term shuts out, and
 * otherwise shows the intersection.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/model/StateCodes.h"
#include "tests/support/Engines.h"
#include "tests/support/RecordingHost.h"

namespace torv {

namespace {

// A factor as the search writes it, ending with " )  &  ".
std::string Factor(const std::string& lower, const char* lowerRelation, int variable, const char* upperRelation,
                   const std::string& upper)
{
    // Factor("2.", "<", 3, "<=", "4.") gives "( 2. < X3 <= 4. )  &  ", with two blanks on either
    // side of the "&".
    return "( " + lower + " " + lowerRelation + " X" + std::to_string(variable) + " " + upperRelation + " " + upper +
           " )  &  ";
}

// A factor as it stands inside a rewritten term: the blanks that preceded
// it in front, none after its "&".
std::string Kept(const std::string& factor, bool first)
{
    // Moves the two blanks from behind the "&" to the front of the next factor, so joined pieces
    // give a term that ends in "&" without blanks.
    return (first ? "" : "  ") + factor.substr(0, factor.size() - 2);
}

// Sets only the text and no numbers, so the result rests on the wording of the factors.
std::string RewrittenAlone(const std::string& term, EngineKind engine)
{
    TestView t;
    t.view.SetEngine(engine);
    t.work->g_sortedTerms = {term};
    t.view.RemoveRepeatedFactors();
    return t.work->g_sortedTerms.at(0);
}

const std::string kX3 = Factor("2.", "<", 3, "<=", "4.");
const std::string kX7 = Factor("0.5", "<=", 7, "<", "1.");
// Lies inside the bounds of kX3, so keeping it instead of the first factor would change the text.
const std::string kX3Narrower = Factor("2.5", "<", 3, "<", "3.");
// X31 begins with the characters of X3; a comparison that stopped after the first digit would take
// the two for one variable.
const std::string kX31 = Factor("-1.25", "<", 31, "<", "1.23457e+006");

struct RepeatCase {
    const char* name;
    std::string term;
    std::string rewritten;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class RepeatCases : public testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatCases, KeepsTheFirstFactorOnEachVariable)
{
    for (const EngineKind engine : kEngines)
        EXPECT_EQ(RewrittenAlone(GetParam().term, engine), GetParam().rewritten) << EngineName(engine);
}

// In LaterRepeatDropped the third factor names X3 again and goes, although its bounds are
// narrower. A factor counts only when an "&" closes it, so a text without one becomes empty, and
// so does a text that begins with one.
INSTANTIATE_TEST_SUITE_P(
    Terms, RepeatCases,
    testing::Values(
        RepeatCase{"SingleFactorLosesTheTrailingBlanks", kX3, "( 2. < X3 <= 4. )  &"},
        RepeatCase{"LaterRepeatDropped", kX3 + kX7 + kX3Narrower, "( 2. < X3 <= 4. )  &  ( 0.5 <= X7 < 1. )  &"},
        RepeatCase{"AllOnOneVariableKeepTheFirstEvenIfWider",
                   Factor("0.", "<", 2, "<", "9.") + Factor("1.", "<", 2, "<", "8.") + Factor("2.", "<", 2, "<", "7."),
                   "( 0. < X2 < 9. )  &"},
        RepeatCase{"X3AndX31AreDifferent", kX3 + kX31 + kX3Narrower, Kept(kX3, true) + Kept(kX31, false)},
        RepeatCase{"X31AndX3AreDifferent", kX31 + kX3 + kX31, Kept(kX31, true) + Kept(kX3, false)},
        RepeatCase{"EmptyStaysEmpty", "", ""},
        RepeatCase{"NoAmpersandBecomesEmpty", "( 2. < X3 <= 4. )", ""},
        RepeatCase{"AmpersandFirstBecomesEmpty", "&  ( 2. < X3 <= 4. )  &  ", ""}),
    [](const testing::TestParamInfo<RepeatCase>& info) { return info.param.name; });

TEST(RemoveRepeatedFactors, KeepsATermOfMoreThanAHundredFactorsWhole)
{
    std::string term;
    std::string expected;
    for (int variable = 1; variable <= 150; ++variable) {
        const std::string factor = Factor(std::to_string(variable) + ".", "<", variable, "<=", "200.");
        term += factor;
        expected += Kept(factor, variable == 1);
    }
    // Repeats the last variable with other bounds, so the stage must still know variable 150 after
    // more than a hundred different ones.
    term += Factor("0.", "<", 150, "<", "1.");

    for (const EngineKind engine : kEngines)
        EXPECT_EQ(RewrittenAlone(term, engine), expected) << EngineName(engine);
}

TEST(RemoveRepeatedFactors, RewritesEveryEntryInPlaceAndTouchesNoOtherList)
{
    for (const EngineKind engine : kEngines) {
        SCOPED_TRACE(EngineName(engine));
        TestView t;
        t.view.SetEngine(engine);
        WorkState& w = *t.work;
        // The second entry is marked "000" in the row list, yet its text is rewritten like the
        // others and its place is kept.
        w.g_sortedTerms = {kX3 + kX3Narrower, kX7, kX31 + kX7 + kX31};
        w.g_sortedRows = {"1.;2.;", "000", "3.;"};
        w.g_sortedCover = {2, 2, 1};

        t.view.RemoveRepeatedFactors();

        EXPECT_EQ(w.g_sortedTerms, (std::vector<std::string>{Kept(kX3, true), Kept(kX7, true),
                                                             Kept(kX31, true) + Kept(kX7, false)}));
        EXPECT_EQ(w.g_sortedRows, (std::vector<std::string>{"1.;2.;", "000", "3.;"}));
        EXPECT_EQ(w.g_sortedCover, (std::vector<unsigned>{2, 2, 1}));
        EXPECT_TRUE(t.host.events.empty());
    }
}

// The plain stage with the numbers of the search: the first factors stay
// while they keep every non-target row out that the whole term keeps out;
// otherwise each column takes the intersection of its factors.
TEST(RemoveRepeatedFactors, TakesTheIntersectionWhereTheFirstFactorsWouldBeFalse)
{
    struct Case {
        const char* about;
        std::vector<std::vector<double>> nonTargetRows;  // X1, X2
        std::string expected;
        bool firstShown;  // the text shows the first factors, wider than the term's
    };
    // The torv:: is needed, because a bare Factor in this namespace names the text function above.
    // A true after a bound includes the bound itself, so x1Wide is 0 <= X1 <= 4 and x1Narrow is 0
    // < X1 < 3.
    const torv::Factor x1Wide{1, 0.0, true, 4.0, true};
    const torv::Factor x2{2, 0.0, true, 1.0, false};
    const torv::Factor x1Narrow{1, 0.0, false, 3.0, false};
    const std::string first = Kept(Factor("0.", "<=", 1, "<=", "4."), true) + Kept(Factor("0.", "<=", 2, "<", "1."), false);
    const std::string merged = Kept(Factor("0.", "<", 1, "<", "3."), true) + Kept(Factor("0.", "<=", 2, "<", "1."), false);
    // The row (3.5, 0.5) satisfies both first factors and only X1 < 3 shuts it out, so the merged
    // text is needed. (0, 0.5) is shut out only by the open end at 0. (3.5, 2) already fails X2 <
    // 1 and (5, 0.5) fails X1 <= 4, so the first factors are enough there.
    const std::vector<Case> cases = {
        {"only the later factor keeps a row out", {{3.5, 0.5}}, merged, false},
        {"at an equal bound the open end keeps a row out", {{0.0, 0.5}}, merged, false},
        {"the first factor on X2 keeps that row out", {{3.5, 2.0}}, first, true},
        {"the first factor on X1 keeps that row out", {{5.0, 0.5}}, first, true},
        {"no non-target row", {}, first, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.about);
        TestView t;
        t.view.SetEngine(EngineKind::Plain);
        WorkState& w = *t.work;
        // Row 0 is the target row, and its values 1 and 0.5 satisfy all three factors; the
        // non-target rows follow from row 1 on.
        w.g_rowCount = static_cast<int>(c.nonTargetRows.size()) + 1;
        w.g_colCount = 2;
        w.g_table[0][0] = 1.0;
        w.g_table[0][1] = 0.5;
        w.g_rowClass[0] = kTargetRow;
        for (std::size_t r = 0; r < c.nonTargetRows.size(); ++r) {
            w.g_table[r + 1][0] = c.nonTargetRows[r][0];
            w.g_table[r + 1][1] = c.nonTargetRows[r][1];
            w.g_rowClass[r + 1] = kNonTargetRow;
        }
        // The text and the model below must list the same factors in the same order, as they
        // describe one term.
        w.g_sortedTerms = {Factor("0.", "<=", 1, "<=", "4.") + Factor("0.", "<=", 2, "<", "1.") +
                           Factor("0.", "<", 1, "<", "3.")};
        Term term;
        term.factors = {x1Wide, x2, x1Narrow};
        w.g_sortedModels = {term};
        w.g_sortedRows = {"1.;"};
        w.g_sortedCover = {1};

        t.view.RemoveRepeatedFactors();

        EXPECT_EQ(w.g_sortedTerms.at(0), c.expected);
        // The numbers take the intersection whichever form the text shows: X1 becomes 0 < X1 < 3
        // at the place of its first factor, and X2 stays as the second.
        ASSERT_EQ(w.g_sortedModels.at(0).factors.size(), 2u);
        EXPECT_EQ(w.g_sortedModels.at(0).factors[0].lower, 0.0);
        EXPECT_FALSE(w.g_sortedModels.at(0).factors[0].lowerInclusive);
        EXPECT_EQ(w.g_sortedModels.at(0).factors[0].upper, 3.0);
        // The numbers the report writes RImp.txt from are those the text shows.
        const std::vector<torv::Factor> shown = c.firstShown ? std::vector<torv::Factor>{x1Wide, x2}
                                                             : std::vector<torv::Factor>{x1Narrow, x2};
        const std::vector<torv::Factor>& text = w.g_sortedModels.at(0).TextFactors();
        ASSERT_EQ(text.size(), shown.size());
        for (std::size_t k = 0; k < shown.size(); ++k)
            EXPECT_TRUE(SameBits(text[k], shown[k])) << "factor " << k;
        // firstFactors is filled only when the text shows factors wider than the intersection;
        // when it is empty, text and numbers agree.
        EXPECT_EQ(w.g_sortedModels.at(0).firstFactors.empty(), !c.firstShown);
    }
}

}  // namespace

}  // namespace torv
