/*
 * Checks that StratifiedFolds gives each row a fold from 0 to k - 1, spreads the rows and the
 * class rows evenly over the folds, and draws the same folds again only for the same seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/evaluate/Folds.h"

namespace torv {

namespace {

// The rotation moves half of the class rows, rounded down, to the end: 7 and 23 give 4 class rows,
// 23 others, then 3 class rows.
std::vector<bool> Classes(int classRows, int otherRows)
{
    std::vector<bool> flags(classRows, true);
    flags.insert(flags.end(), otherRows, false);
    // Interleave so that a fold that ignored the classes would show.
    std::rotate(flags.begin(), flags.begin() + classRows / 2, flags.end());
    return flags;
}

TEST(StratifiedFolds, BalanceBothClassesAndTheSizes)
{
    struct Case {
        int classRows, otherRows, k;
    };
    // Both spreads must hold at once. For 3 and 2 rows in 5 folds, dealing each class from fold 0
    // would give folds 0 and 1 two rows each and folds 3 and 4 none.
    for (const Case c : {Case{7, 23, 3}, Case{1, 9, 10}, Case{50, 50, 2}, Case{0, 5, 5}, Case{3, 2, 5}, Case{683, 9317, 10}}) {
        const std::vector<bool> flags = Classes(c.classRows, c.otherRows);
        const std::vector<int> folds = StratifiedFolds(flags, c.k, kDefaultFoldSeed);
        ASSERT_EQ(folds.size(), flags.size());
        std::vector<int> inClass(c.k), size(c.k);
        for (std::size_t row = 0; row < folds.size(); ++row) {
            ASSERT_GE(folds[row], 0);
            ASSERT_LT(folds[row], c.k);
            ++size[folds[row]];
            inClass[folds[row]] += flags[row] ? 1 : 0;
        }
        const auto spread = [](const std::vector<int>& counts) {
            const auto [low, high] = std::minmax_element(counts.begin(), counts.end());
            return *high - *low;
        };
        EXPECT_LE(spread(size), 1) << c.classRows << "/" << c.otherRows << " in " << c.k;
        EXPECT_LE(spread(inClass), 1) << c.classRows << "/" << c.otherRows << " in " << c.k;
    }
}

TEST(StratifiedFolds, RepeatForASeedAndChangeWithIt)
{
    const std::vector<bool> flags = Classes(40, 60);
    const std::vector<int> first = StratifiedFolds(flags, 10, kDefaultFoldSeed);
    EXPECT_EQ(StratifiedFolds(flags, 10, kDefaultFoldSeed), first);
    EXPECT_NE(StratifiedFolds(flags, 10, kDefaultFoldSeed + 1), first);
    // Not the rows in order: the folds are drawn.
    std::vector<int> dealt(flags.size());
    for (std::size_t row = 0; row < dealt.size(); ++row)
        dealt[row] = static_cast<int>(row % 10);
    // The balance checks alone would pass this plain deal, which puts 10 rows, 4 of them in the
    // class, into each fold.
    EXPECT_NE(first, dealt);
}

}  // namespace

}  // namespace torv
