#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "HeaderLine.h"
#include "TableReader.h"
#include "support/TempDir.h"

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
    EXPECT_FALSE(LooksLikeHeader("x -2 y\n"));
    EXPECT_FALSE(LooksLikeHeader("n .5\n"));
    EXPECT_FALSE(LooksLikeHeader("\n"));
    EXPECT_FALSE(LooksLikeHeader("\r"));
    EXPECT_FALSE(LooksLikeHeader(std::string(10, '\0')));
    EXPECT_FALSE(LooksLikeHeader("- + .\n"));
}

class HeaderReading : public testing::Test {
protected:
    std::string ReadWithHeader(const std::string& bytes)
    {
        std::string reason;
        std::string header;
        EXPECT_TRUE(ReadTableLines(*work, dir.Write("t.txt", bytes).string(), reason, &header)) << reason;
        return header;
    }

    TempDir dir;
    std::unique_ptr<WorkState> work = std::make_unique<WorkState>();
};

TEST_F(HeaderReading, TakesTheWholeFirstLineAndCountsRowsAfterIt)
{
    const std::string longHeader(2500, 'n');
    std::string bytes = longHeader + "\r\n";
    for (int row = 1; row <= kMaxRows + 1; ++row)
        bytes += std::to_string(row) + "\n";
    EXPECT_EQ(ReadWithHeader(bytes), longHeader);
    ASSERT_EQ(work->g_fileLines.size(), static_cast<std::size_t>(kMaxRows));
    EXPECT_EQ(work->g_fileLines.front(), "1\n");
    EXPECT_EQ(work->g_fileLines.back(), std::to_string(kMaxRows) + "\n");
}

TEST_F(HeaderReading, AFileOfAHeaderAloneHasNoRows)
{
    EXPECT_EQ(ReadWithHeader("a b"), "a b");
    EXPECT_TRUE(work->g_fileLines.empty());
}

}  // namespace

}  // namespace torv
