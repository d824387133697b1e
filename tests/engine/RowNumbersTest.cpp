#include <gtest/gtest.h>

#include <string>

#include "core/engine/RowNumbers.h"
#include "core/model/Capacity.h"
#include "core/model/FormatNumber.h"

namespace torv {

namespace {

// A row list must show each row as the number text shows a whole number:
// every row a default table may have, and the edges up to the row limit.
TEST(RowNumberText, ShowsEveryRowAsTheNumberTextDoes)
{
    std::string expected;
    std::string text;
    const auto check = [&](int row) {
        expected += FormatNumber(row, 32) + ";";
        AppendRowNumberText(text, row);
    };
    for (int row = 1; row <= kMaxRows + 1; ++row)
        check(row);
    for (int row : {65535, 65536, 65537, 99999, 100000, 999999, kRowLimit})
        check(row);
    EXPECT_EQ(text, expected);
}

}  // namespace

}  // namespace torv
