#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/engine/CoverStore.h"
#include "core/engine/RowProjections.h"
#include "core/engine/SearchIndex.h"
#include "tests/search/SearchFixture.h"

namespace torv {

namespace {

// Rows 1 to 8 are target rows: X1 rises with the row, X2 falls with it;
// rows 9 and 10 are not. Sets kept as rank intervals must hold, list and
// compare the same rows as the same sets kept as rows.
class IntervalCovers : public testing::Test {
protected:
    void SetUp() override
    {
        session.Open(dir, "1 80 1\n2 70 1\n3 60 1\n4 50 1\n5 40 1\n6 30 1\n7 20 1\n8 10 1\n0 0 0\n9 90 0\n");
        session.Search("X3.;");
        const WorkState& w = *session.work;
        index = std::make_shared<const SearchIndex>(w, RowProjections(w).Hashes());
        store = std::make_unique<CoverStore>(index->TargetRows(), index);
    }
    // The set of the target rows from..to (1-based, inclusive) by their value on column position p.
    std::vector<int> Interval(int p, int from, int to) const
    {
        const int a = index->Rank(from - 1, p);
        const int b = index->Rank(to - 1, p);
        return {p, std::min(a, b), std::max(a, b)};
    }
    std::vector<CoverStore::Position> Positions(std::vector<int> rows) const
    {
        std::vector<CoverStore::Position> positions;
        for (const int row : rows)
            positions.push_back(static_cast<CoverStore::Position>(index->TargetPosition(row - 1)));
        return positions;
    }

    TempDir dir;
    SearchSession session;
    std::shared_ptr<const SearchIndex> index;
    std::unique_ptr<CoverStore> store;
};

TEST_F(IntervalCovers, HoldListAndIncludeTheRowsOfTheirIntervals)
{
    const auto x1Rows2To7 = Interval(0, 2, 7);
    const auto x2Rows3To5 = Interval(1, 3, 5);  // inside the first by its rows, on another column
    const auto x2Rows1To4 = Interval(1, 1, 4);  // row 1 lies outside the first
    const auto x1Rows3To6 = Interval(0, 3, 6);
    store->AddRanges(x1Rows2To7, 6);
    store->AddRanges(x2Rows3To5, 3);
    store->AddRanges(x2Rows1To4, 4);
    store->AddRanges(x1Rows3To6, 4);
    store->Add(Positions({2, 4, 7}));
    store->Add(Positions({1, 4}));
    // A set of the same interval is kept once.
    store->AddRanges(x1Rows2To7, 6);
    ASSERT_EQ(store->Count(), 7u);
    const auto set = [&](int entry) { return store->SetOf(static_cast<std::size_t>(entry)); };
    EXPECT_EQ(set(6), set(0));
    EXPECT_EQ(store->Text(set(0)), "2.;3.;4.;5.;6.;7.;");
    EXPECT_EQ(store->Text(set(1)), "3.;4.;5.;");
    EXPECT_EQ(store->Rows(set(2)), (std::vector<int>{1, 2, 3, 4}));

    const struct {
        int outer;
        int inner;
        bool included;
    } cases[] = {
        {0, 1, true},   // by the rows, on another column
        {0, 2, false},  // row 1 outside
        {0, 3, true},   // by the intervals
        {3, 0, false},  // smaller
        {0, 4, true},   // a list inside
        {0, 5, false},  // a list with row 1 outside
        {2, 5, true},
        {4, 1, false},  // a list of as many other rows
        {1, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store->Includes(set(c.outer), set(c.inner)), c.included) << c.outer << " holds " << c.inner;
    // One reading of each inner set for all its tests, its rows found once.
    for (const auto& first : cases) {
        CoverStore::SetRows inner(*store, set(first.inner));
        for (const auto& c : cases) {
            if (c.inner == first.inner) {
                EXPECT_EQ(store->Includes(set(c.outer), inner), c.included) << c.outer << " holds " << c.inner << " read once";
            }
        }
        std::vector<int> rows;
        inner.ForEach([&](CoverStore::Position p) { rows.push_back(index->TargetRows()[p] + 1); });
        EXPECT_EQ(rows, store->Rows(set(first.inner))) << first.inner;
    }
}

}  // namespace

}  // namespace torv
