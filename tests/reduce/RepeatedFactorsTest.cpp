#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/Engines.h"
#include "support/RecordingHost.h"

namespace torv {

namespace {

// A factor as the search writes it, ending with " )  &  ".
std::string Factor(const std::string& lower, const char* lowerRelation, int variable, const char* upperRelation,
                   const std::string& upper)
{
    return "( " + lower + " " + lowerRelation + " X" + std::to_string(variable) + " " + upperRelation + " " + upper +
           " )  &  ";
}

// A factor as it stands inside a rewritten term: the blanks that preceded
// it in front, none after its "&".
std::string Kept(const std::string& factor, bool first)
{
    return (first ? "" : "  ") + factor.substr(0, factor.size() - 2);
}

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
const std::string kX3Narrower = Factor("2.5", "<", 3, "<", "3.");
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

}  // namespace

}  // namespace torv
