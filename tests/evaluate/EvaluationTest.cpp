/*
 * Checks Evaluate on six hand-made rows and a model of two overlapping terms, small enough that
 * the expected numbers can be counted by hand. Flat joins the rows into one buffer, View lends
 * that buffer to Evaluate, and the tests read the result by row, by term and as a confusion with
 * its measures. The later tests vary the bounds, the inverse flag, the target value or the list of
 * rows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/evaluate/Evaluation.h"

namespace torv {

namespace {

// Rows of (x, y, class); class 1 is the target value.
const std::vector<std::vector<double>> kRows = {
    {1, 1, 1},  // term 1
    {2, 1, 1},  // terms 1 and 2
    {2, 5, 0},  // term 2: a false positive
    {9, 9, 1},  // no term: a false negative
    {7, 7, 0},  // no term
    {1, 8, 0},  // term 1's x, outside its y: no term
};

// The view points into cells, so the table must outlive it and cells must not grow meanwhile. The
// row count is the cell count divided by columns, 18 / 3 = 6 for kRows, so columns must be the
// length of each row given to Flat, and not zero.
struct Table {
    std::vector<double> cells;
    TableView View(int columns) const
    {
        return TableView{cells.data(), static_cast<std::size_t>(columns), static_cast<int>(cells.size()) / columns, columns};
    }
};

Table Flat(const std::vector<std::vector<double>>& rows)
{
    Table table;
    for (const auto& row : rows)
        table.cells.insert(table.cells.end(), row.begin(), row.end());
    return table;
}

Model TwoTerms()
{
    Model model;
    model.columnCount = 3;
    // Columns are numbered from 1: the class is column 3, and the factors below use 1 for x and 2
    // for y.
    model.targetColumns = {3};
    model.value = 1.0;
    // 1 <= x <= 2 and 0 < y < 2; then 1.5 < x < 3 and y <= 5 (from 0).
    model.terms = {Term{1, 2, {1, 2}, {Factor{1, 1.0, true, 2.0, true}, Factor{2, 0.0, false, 2.0, false}}, {}},
                   Term{2, 1, {2}, {Factor{1, 1.5, false, 3.0, false}, Factor{2, 0.0, true, 5.0, true}}, {}}};
    return model;
}

TEST(Evaluate, GivesEachRowItsTermsPredictionAndClass)
{
    const Table table = Flat(kRows);
    const Evaluation e = Evaluate(TwoTerms(), table.View(3));
    ASSERT_EQ(e.perRow.size(), 6u);
    const std::vector<std::vector<int>> terms = {{1}, {1, 2}, {2}, {}, {}, {}};
    const std::vector<bool> predicted = {true, true, true, false, false, false};
    const std::vector<bool> actual = {true, true, false, true, false, false};
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        EXPECT_EQ(e.perRow[i].row, static_cast<int>(i) + 1);
        EXPECT_EQ(e.perRow[i].terms, terms[i]) << "row " << i + 1;
        EXPECT_EQ(e.perRow[i].predicted, predicted[i]) << "row " << i + 1;
        EXPECT_EQ(e.perRow[i].actual, actual[i]) << "row " << i + 1;
    }
}

TEST(Evaluate, CountsTheConfusionAndTheMeasures)
{
    const Table table = Flat(kRows);
    const Evaluation e = Evaluate(TwoTerms(), table.View(3));
    EXPECT_EQ(e.rows, 6);
    EXPECT_EQ(e.classRows, 3);
    // Uncovered rows count whatever their class: row 4 is the false negative, rows 5 and 6 are
    // true negatives.
    EXPECT_EQ(e.uncoveredRows, 3);
    EXPECT_EQ(e.confusion.tp, 2);
    EXPECT_EQ(e.confusion.fp, 1);
    EXPECT_EQ(e.confusion.fn, 1);
    EXPECT_EQ(e.confusion.tn, 2);
    EXPECT_DOUBLE_EQ(*e.measures.accuracy, 4.0 / 6);
    EXPECT_DOUBLE_EQ(*e.measures.precision, 2.0 / 3);
    EXPECT_DOUBLE_EQ(*e.measures.recall, 2.0 / 3);
    EXPECT_DOUBLE_EQ(*e.measures.f1, 2.0 / 3);
}

TEST(Evaluate, ScoresEachTerm)
{
    const Table table = Flat(kRows);
    const Evaluation e = Evaluate(TwoTerms(), table.View(3));
    ASSERT_EQ(e.terms.size(), 2u);
    const TermEvaluation& first = e.terms[0];
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.targetRows, 2);
    EXPECT_EQ(first.nonTargetRows, 0);
    EXPECT_DOUBLE_EQ(*first.precision, 1.0);
    EXPECT_DOUBLE_EQ(*first.coverage, 2.0 / 3);
    EXPECT_DOUBLE_EQ(*first.lift, 2.0);  // precision 1 over a class share of 1/2
    EXPECT_EQ(first.onlyRows, 1);        // row 2 is shared with term 2
    const TermEvaluation& second = e.terms[1];
    EXPECT_EQ(second.targetRows, 1);
    EXPECT_EQ(second.nonTargetRows, 1);
    EXPECT_DOUBLE_EQ(*second.precision, 0.5);
    EXPECT_DOUBLE_EQ(*second.lift, 1.0);
    // Row 3, which term 1 does not cover; it counts here though it is not in the class.
    EXPECT_EQ(second.onlyRows, 1);
}

TEST(Evaluate, BoundsAdmitTheirValueOnlyWhenInclusive)
{
    const Table table = Flat({{1.0, 0}, {2.0, 0}, {1.5, 0}});
    for (const bool inclusive : {false, true}) {
        Model model;
        model.columnCount = 2;
        model.targetColumns = {2};
        model.terms = {Term{1, 0, {}, {Factor{1, 1.0, inclusive, 2.0, inclusive}}, {}}};
        const Evaluation e = Evaluate(model, table.View(2));
        EXPECT_EQ(e.perRow[0].predicted, inclusive);
        EXPECT_EQ(e.perRow[1].predicted, inclusive);
        EXPECT_TRUE(e.perRow[2].predicted);
    }
}

TEST(Evaluate, TheInverseModelsClassIsTheRowsThatDifferFromTheValue)
{
    Model model = TwoTerms();
    model.inverse = true;
    const Table table = Flat(kRows);
    const Evaluation e = Evaluate(model, table.View(3));
    // The terms still predict rows 1 to 3, while the class becomes rows 3, 5 and 6. It has three
    // rows either way, so only the flags and the confusion below tell the two models apart.
    EXPECT_EQ(e.classRows, 3);
    EXPECT_FALSE(e.perRow[0].actual);
    EXPECT_TRUE(e.perRow[2].actual);
    EXPECT_EQ(e.confusion.tp, 1);  // row 3
    EXPECT_EQ(e.confusion.fp, 2);
}

TEST(Evaluate, MeasuresWithoutADenominatorHaveNoValue)
{
    Model model = TwoTerms();
    model.value = 42.0;  // no row is in the class
    const Table table = Flat({{7, 7, 0}});
    const Evaluation e = Evaluate(model, table.View(3));
    EXPECT_EQ(e.confusion.tn, 1);
    EXPECT_DOUBLE_EQ(*e.measures.accuracy, 1.0);
    EXPECT_FALSE(e.measures.precision);
    EXPECT_FALSE(e.measures.recall);
    EXPECT_FALSE(e.measures.f1);
    EXPECT_FALSE(e.terms[0].precision);  // it covers nothing
    // Coverage divides by the class rows and lift by the class share, both 0 here.
    EXPECT_FALSE(e.terms[0].coverage);
    EXPECT_FALSE(e.terms[0].lift);

    // An empty list means no rows, not the whole table, so even accuracy would be 0 / 0.
    const Evaluation none = Evaluate(model, table.View(3), {});
    EXPECT_EQ(none.rows, 0);
    EXPECT_FALSE(none.measures.accuracy);
}

TEST(Evaluate, ASubsetKeepsTheRowNumbersOfTheTable)
{
    const Table table = Flat(kRows);
    // The list holds indexes from 0, the result numbers from 1, in the order of the list: 3 gives
    // row 4, a false negative, and 1 gives row 2, a true positive.
    const Evaluation e = Evaluate(TwoTerms(), table.View(3), {3, 1});
    ASSERT_EQ(e.perRow.size(), 2u);
    EXPECT_EQ(e.perRow[0].row, 4);
    EXPECT_EQ(e.perRow[1].row, 2);
    EXPECT_EQ(e.confusion.tp, 1);
    EXPECT_EQ(e.confusion.fn, 1);
}

}  // namespace

}  // namespace torv
