/*
 * Checks ValidateRunInputs, which reads the form's target, mask and value, and either refuses them
 * with one message or records in the working state which columns take no part and which rows hit
 * the target value. Tests on the loaded table go through Check, which fills the form, makes the
 * call and verifies that the form texts and the column states past the table are untouched. SetUp
 * has to load the table first, since a token counts only if the table has that column.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/RecordingHost.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

const std::string kNoTarget = "Нет переменной-цели...";
const std::string kOnlyOne = "Нужна только ОДНА переменная-цель...";
const std::string kNoValue = "Нет ЗНАЧЕНИЯ цели...";

// A loaded table of five columns whose cells around the target value differ
// in the last bits.
class Validate : public testing::Test {
protected:
    void SetUp() override
    {
        t.host.nextChoice = {{dir.Write("t.txt", kTable).string(), "t.txt"}};
        t.view.OnInitialUpdate();
        t.view.OnOpenTable();
        ASSERT_EQ(t.work->g_colCount, 5);
        // Past the table's columns nothing may be written.
        t.work->g_colState.fill(77);
        t.host.events.clear();
    }

    // Literals here are UTF-8 and the form holds code page 1251, so each text is converted on the
    // way in and again for the comparison.
    bool Check(const std::string& target, const std::string& mask, const std::string& value)
    {
        t.view.m_strTarget = Cp1251FromUtf8(target);
        t.view.m_strMask = Cp1251FromUtf8(mask);
        t.view.m_strValue = Cp1251FromUtf8(value);
        const bool ok = t.view.ValidateRunInputs();
        EXPECT_EQ(t.view.m_strTarget, Cp1251FromUtf8(target));
        EXPECT_EQ(t.view.m_strMask, Cp1251FromUtf8(mask));
        EXPECT_EQ(t.view.m_strValue, Cp1251FromUtf8(value));
        for (int col = kColumns; col < kMaxCols; ++col)
            EXPECT_EQ(t.work->g_colState[col], 77) << "column " << col;
        return ok;
    }

    std::vector<short> ColState() const { return {t.work->g_colState.begin(), t.work->g_colState.begin() + kColumns}; }
    std::vector<short> TargetHits() const { return {t.work->g_targetHit.begin(), t.work->g_targetHit.begin() + 4}; }

    static constexpr int kColumns = 5;
    // X1 ends in a negative zero, X2 has close neighbours of 1 on both sides, X3 holds a cell that
    // is no number, X4 is constant and X5 numbers the rows; the expected hits depend on this.
    static constexpr const char* kTable = "1 1.0000001 0 5 1\n0 1 0 5 2\n1 1 abc 5 3\n-0 0.9999999 0 5 4\n";
    TempDir dir;
    TestView t;
};

struct RefusedCase {
    const char* name;
    std::string target, mask, value;
    std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class Refused : public Validate, public testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, ShowsExactlyOneMessage)
{
    const RefusedCase& c = GetParam();
    EXPECT_FALSE(Check(c.target, c.mask, c.value));
    EXPECT_EQ(t.host.messages, std::vector<std::string>{c.message});
}

// A missing or doubled target is reported before a missing value. Two tokens count as two targets
// even when they repeat a column or one lies beyond the table, as X9 does next to X1, but a single
// token that names no column counts as no target.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    testing::Values(RefusedCase{"EmptyTarget", "", "", "1.0", kNoTarget},
                    RefusedCase{"EmptyTargetAndValue", "", "X1.;", "", kNoTarget},
                    RefusedCase{"SameTargetTwice", "X2.;X2.;", "", "1.0", kOnlyOne},
                    RefusedCase{"TwoTargetsAndNoValue", "X2.;X3.;", "", "", kOnlyOne},
                    RefusedCase{"TwoTargetsOneBeyondTheTable", "X9.;X1.;", "", "1.0", kOnlyOne},
                    RefusedCase{"NoValue", "X2.;", "", "", kNoValue},
                    // Fields the form never writes: no column is named, so there is no target.
                    RefusedCase{"SeparatorsOnly", " ;,\t\n", "", "1.0", kNoTarget},
                    RefusedCase{"BeyondTheColumns", "X6.;", "", "1.0", kNoTarget},
                    RefusedCase{"FarBeyondTheColumns", "X99999999999999;", "", "1.0", kNoTarget},
                    RefusedCase{"ColumnZero", "X0.;", "", "1.0", kNoTarget},
                    RefusedCase{"NegativeColumn", "X-3.;", "", "1.0", kNoTarget},
                    RefusedCase{"NoDigits", "X;", "", "1.0", kNoTarget},
                    RefusedCase{"BeyondTheColumnsAndNoValue", "X6.;", "", "", kNoTarget}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Validate, MasksAndTargetTakeNoPart)
{
    ASSERT_TRUE(Check("X2.;", "X1.;X3.;", "1.0"));
    // 1 marks a column that takes no part and -1 one that does. The target column is stored
    // counted from 0, so X2 is 1.
    EXPECT_EQ(ColState(), (std::vector<short>{1, 1, 1, -1, -1}));
    EXPECT_EQ(t.work->g_targetColCount, 1);
    EXPECT_EQ(t.work->g_targetCols[0], 1);
    EXPECT_TRUE(t.host.messages.empty());
}

TEST_F(Validate, MaskTokensThatNameNoColumnArePassedOver)
{
    // X6 is the first column past the table, so a mark for it would overwrite the 77 at index 5.
    // The blank before X4 and its repetition do no harm.
    ASSERT_TRUE(Check("X5.;", "X0.;X;X-1;X6.;X200.;X99999999999;;, X4.;X4.;", "1.0"));
    EXPECT_EQ(ColState(), (std::vector<short>{-1, -1, -1, 1, 1}));
}

TEST_F(Validate, AFailedCheckLeavesTheStateOfTheNextGoodOneIntact)
{
    EXPECT_FALSE(Check("X2.;X3.;", "X1.;", "1.0"));
    // X1 was a mask in the refused call and must be active again here, so a check has to set the
    // column states anew.
    ASSERT_TRUE(Check("X3.;", "", "1.0"));
    EXPECT_EQ(ColState(), (std::vector<short>{-1, -1, 1, -1, -1}));
}

struct HitCase {
    const char* name;
    std::string target, value;
    std::vector<short> hits;
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class Hits : public Validate, public testing::WithParamInterface<HitCase> {};

TEST_P(Hits, MarkTheRowsWhoseTargetCellEqualsTheValueExactly)
{
    ASSERT_TRUE(Check(GetParam().target, "", GetParam().value));
    EXPECT_EQ(TargetHits(), GetParam().hits);
}

// A row hits when its cell and the value are equal as doubles: 1.0000001 does not match 1, but the
// -0 in the last row matches 0. Text that is no number reads as 0, reading stops at a comma, so "
// 1,5" is 1, and d works as an exponent letter, so 0.5d1 is 5. A value out of range passes the
// check but hits no row.
INSTANTIATE_TEST_SUITE_P(Cases, Hits,
                         testing::Values(HitCase{"One", "X1.;", "1.0", {1, 0, 1, 0}},
                                         HitCase{"NearlyOneIsNotOne", "X2.;", "1", {0, 1, 1, 0}},
                                         HitCase{"TextReadsAsZero", "X3.;", "abc", {1, 1, 1, 1}},
                                         HitCase{"BlanksReadAsZero", "X1.;", "   ", {0, 1, 0, 1}},
                                         HitCase{"ACommaEndsTheNumber", "X5.;", " 1,5", {1, 0, 0, 0}},
                                         HitCase{"Exponent", "X4.;", "0.5d1", {1, 1, 1, 1}},
                                         HitCase{"BeyondTheRange", "X4.;", "1e999", {0, 0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ValidateWithoutTable, RefusesATargetWhenNothingIsLoaded)
{
    // Without a table there are no columns, so even X1 names none and counts as a missing target.
    TestView t;
    t.view.OnInitialUpdate();
    t.view.m_strTarget = "X1.;";
    EXPECT_FALSE(t.view.ValidateRunInputs());
    EXPECT_EQ(t.host.messages, std::vector<std::string>{kNoTarget});
}

}  // namespace

}  // namespace torv
