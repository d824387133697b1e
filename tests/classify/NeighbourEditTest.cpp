#include <gtest/gtest.h>

#include <vector>

#include "core/classify/NeighbourEdit.h"

namespace torv {

namespace {

// One column: class 0 at 0..9 with a stray class-1 row at 4.5, class 1 at
// 20..29; a second column that the edit is not given holds noise.
struct EditFixture {
    TableRows table;
    std::vector<int> rows;
    std::vector<int> classes;

    EditFixture()
    {
        for (int i = 0; i < 10; ++i)
            Add(i, 0);
        Add(4.5, 1);
        for (int i = 20; i < 30; ++i)
            Add(i, 1);
    }
    void Add(double x, int cls)
    {
        rows.push_back(static_cast<int>(table.size()));
        table.push_back({x, static_cast<double>(table.size() % 7 * 100)});
        classes.push_back(cls);
    }
};

TEST(NeighbourEdit, LeavesOutARowAmidAnotherClass)
{
    const EditFixture f;
    const std::vector<int> kept = RowsKeptByNeighbours(f.table, f.rows, f.classes, {0}, 3);
    std::vector<int> expected = f.rows;
    expected.erase(expected.begin() + 10);  // the stray row at 4.5
    EXPECT_EQ(kept, expected);
}

TEST(NeighbourEdit, AskedForMoreNeighboursThanRowsCountsAllOthers)
{
    // Two rows of class 0 and one of class 1: each class-0 row has one of
    // its own among its two others, which is not most.
    const TableRows table = {{0.0}, {1.0}, {2.0}};
    EXPECT_EQ(RowsKeptByNeighbours(table, {0, 1, 2}, {0, 0, 1}, {0}, 5), std::vector<int>{});
    EXPECT_EQ(RowsKeptByNeighbours(table, {0, 1, 2}, {0, 0, 0}, {0}, 5), (std::vector<int>{0, 1, 2}));
}

TEST(NeighbourEdit, ScalesEveryColumnByItsDeviation)
{
    // Column 1 separates the classes (0..9 against 100..109); column 2 is
    // noise over 0..999. Unscaled, the noise alone would choose the
    // neighbours and nine rows would go.
    TableRows table;
    std::vector<int> rows;
    std::vector<int> classes;
    for (int i = 0; i < 20; ++i) {
        table.push_back({static_cast<double>(i < 10 ? i : 90 + i), static_cast<double>(i * 379 % 1000)});
        rows.push_back(i);
        classes.push_back(i < 10 ? 0 : 1);
    }
    EXPECT_EQ(RowsKeptByNeighbours(table, rows, classes, {0, 1}, 3), rows);
}

}  // namespace

}  // namespace torv
