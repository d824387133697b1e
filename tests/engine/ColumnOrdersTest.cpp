#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/engine/ColumnOrders.h"
#include "core/engine/RowProjections.h"
#include "core/run/Runner.h"
#include "tests/support/WholeRun.h"

namespace torv {

namespace {

using Rows = std::vector<std::vector<double>>;

// Cells of few values (zeros of both signs among them, so that equal
// values differ in their bits), or of many; the class in the last column.
Rows RandomRows(std::mt19937_64& rng, int rows, int cols, bool fewValues)
{
    static const double few[] = {0.0, -0.0, 1.0, -1.0, 2.5};
    Rows table(rows, std::vector<double>(cols));
    for (std::vector<double>& row : table) {
        for (int c = 0; c + 1 < cols; ++c)
            row[c] = fewValues ? few[rng() % 5] : static_cast<double>(rng() % 1000) / 8.0;
        row[cols - 1] = static_cast<double>(rng() % 3);
    }
    // Repeated rows of other classes: target rows no term can separate.
    for (int r = 1; r < rows; r += 7) {
        table[r] = table[r - 1];
        table[r].back() = static_cast<double>(rng() % 3);
    }
    return table;
}

// All a run gives but its status, which shows the seconds it took.
std::string Outcome(const RunOutcome& run)
{
    std::string text;
    for (const std::string& line : run.resultList)
        text += '\n' + line;
    for (const std::string& message : run.messages)
        text += '\n' + message;
    return text + '\n' + (run.model ? ModelText(*run.model) : std::string("(no model)"));
}

RunRequest RequestFor(int targetColumn, std::vector<int> mask, double value)
{
    RunRequest request;
    request.targetColumns = {targetColumn};
    request.maskColumns = std::move(mask);
    request.value = value;
    request.writeFiles = false;
    return request;
}

std::vector<int> SearchedColumns(int cols, int target, const std::vector<int>& mask)
{
    std::vector<int> columns;
    for (int c = 0; c < cols; ++c)
        if (c != target && std::find(mask.begin(), mask.end(), c) == mask.end())
            columns.push_back(c);
    return columns;
}

// Every class value's run, as it runs on the orders made beforehand and as
// it runs sorting the rows itself, on random tables: one small, one of
// zeros of both signs and repeated values, one large enough that the
// orders, their row hashes and the index are made on several threads, with
// a mask.
TEST(ColumnOrders, ARunOnTheOrdersOfItsRowsIsTheRunThatSortsThem)
{
    struct Shape {
        int rows;
        int cols;
        bool fewValues;
        std::vector<int> mask;
    };
    const Shape shapes[] = {{30, 4, false, {}}, {120, 6, true, {}}, {90, 8, false, {2, 5}}, {600, 200, true, {7}}};
    std::mt19937_64 rng(7);
    for (const Shape& shape : shapes) {
        const Rows table = RandomRows(rng, shape.rows, shape.cols, shape.fewValues);
        const int target = shape.cols - 1;
        const std::vector<int> searched = SearchedColumns(shape.cols, target, shape.mask);
        const auto orders = std::make_shared<const ColumnOrders>(OrderColumns(table, searched));
        // Every row hashed, on whichever thread.
        ASSERT_EQ(orders->hashes.size(), table.size());
        for (std::size_t row = 0; row < table.size(); ++row)
            ASSERT_EQ(orders->hashes[row], RowHash(table[row].data(), searched)) << "row " << row;
        WorkState work;
        for (double value : {0.0, 1.0, 2.0}) {
            RunRequest request = RequestFor(target, shape.mask, value);
            const std::string own = Outcome(RunRows(work, table, request));
            request.columnOrders = orders;
            EXPECT_EQ(Outcome(RunRows(work, table, request)), own)
                << shape.rows << " x " << shape.cols << ", value " << value;
        }
    }
}

// Orders of a table of other rows or of other columns are not the run's:
// it sorts its own rows, as without them.
TEST(ColumnOrders, OrdersOfOtherRowsOrColumnsArePassedOver)
{
    std::mt19937_64 rng(11);
    const Rows table = RandomRows(rng, 80, 6, false);
    const Rows fewer(table.begin(), table.end() - 1);
    const std::vector<int> searched = SearchedColumns(6, 5, {});
    const std::shared_ptr<const ColumnOrders> others[] = {
        std::make_shared<const ColumnOrders>(OrderColumns(fewer, searched)),
        std::make_shared<const ColumnOrders>(OrderColumns(table, SearchedColumns(6, 5, {1}))),
        std::make_shared<const ColumnOrders>(OrderColumns(table, SearchedColumns(6, 0, {}))),
    };
    WorkState work;
    RunRequest request = RequestFor(5, {}, 1.0);
    const std::string own = Outcome(RunRows(work, table, request));
    for (std::size_t i = 0; i < std::size(others); ++i) {
        request.columnOrders = others[i];
        EXPECT_EQ(Outcome(RunRows(work, table, request)), own) << "orders " << i;
    }
}

// The orders themselves: rows by value, equal values (-0 and 0) by row,
// and the rank of each among the distinct values.
TEST(ColumnOrders, RowsByValueWithTheRanksOfTheirValues)
{
    const Rows table = {{3.0, 0.0}, {-1.0, -0.0}, {3.0, 2.0}, {0.5, 0.0}};
    const ColumnOrders orders = OrderColumns(table, {0, 1});
    EXPECT_EQ(orders.rowCount, 4);
    EXPECT_EQ(orders.rows, (std::vector<std::uint32_t>{1, 3, 0, 2, 0, 1, 3, 2}));
    EXPECT_EQ(orders.ranks, (std::vector<std::uint32_t>{0, 1, 2, 2, 0, 0, 0, 1}));
}

}  // namespace

}  // namespace torv
