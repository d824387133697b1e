/*
 * Checks how a table's first line is split into column names and how a line is recognised as a
 * header. The splitting cases run through one parameterised test that compares the whole list of
 * names, so order and empty names count too. The recognition test gives lines that must pass and
 * lines that must not.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/model/HeaderLine.h"

namespace torv {

namespace {

using Names = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string line;
    Names names;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class HeaderNames : public testing::TestWithParam<SplitCase> {};

TEST_P(HeaderNames, AreSeparatedAsFieldsAre)
{
    EXPECT_EQ(SplitHeaderNames(GetParam().line), GetParam().names);
}

// Runs of separators give no empty names, but a quoted empty name is kept. The three bytes E2 E5
// F1 are not valid UTF-8, so they are read as Windows-1251, while the valid D0 B2 D0 B5 D1 81
// stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Lines, HeaderNames,
    testing::Values(SplitCase{"EverySeparator", "a b,c;d\te", {"a", "b", "c", "d", "e"}},
                    SplitCase{"RunsAndEnds", " ,a,, ;b; \r\n", {"a", "b"}},
                    SplitCase{"QuotedSeparators", "\"petal length\",\"a,b;c\" x", {"petal length", "a,b;c", "x"}},
                    SplitCase{"DoubledQuote", "\"say \"\"hi\"\"\" y", {"say \"hi\"", "y"}},
                    SplitCase{"QuoteInsideAName", "ab\"c d", {"ab\"c", "d"}},
                    SplitCase{"UnclosedQuoteRunsToTheEnd", "a \"b c", {"a", "b c"}},
                    SplitCase{"EmptyQuotedName", "\"\" b", {"", "b"}},
                    SplitCase{"Utf8KeptAsItIs", "\xD0\xB2\xD0\xB5\xD1\x81 x", {"вес", "x"}},
                    SplitCase{"Windows1251Converted", "\xE2\xE5\xF1 x", {"вес", "x"}},
                    SplitCase{"Empty", "\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeaderHint, TakesOnlyLinesOfNamesWithoutNumbers)
{
    EXPECT_TRUE(LooksLikeHeader("sepal_length,sepal_width,class\n"));
    EXPECT_TRUE(LooksLikeHeader("\"a b\" вес\n"));
    EXPECT_FALSE(LooksLikeHeader("a,b,1\n"));
    // One number among the names is enough to refuse the line.
    EXPECT_FALSE(LooksLikeHeader("x -2 y\n"));
    EXPECT_FALSE(LooksLikeHeader("n .5\n"));
    EXPECT_FALSE(LooksLikeHeader("\n"));
    EXPECT_FALSE(LooksLikeHeader("\r"));
    EXPECT_FALSE(LooksLikeHeader(std::string(10, '\0')));
    // Having no number is not enough: signs and points alone make no names.
    EXPECT_FALSE(LooksLikeHeader("- + .\n"));
}

}  // namespace

}  // namespace torv
