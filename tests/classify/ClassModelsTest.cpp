/*
 * Checks that building one model per class from a table gives what slower or separate routes give.
 * Most tests build a table, describe the job in a ClassBuild, train with BuildClassModels on a
 * list of row indices and compare results through ModelText, so any difference in the printed
 * model fails. Two of them build twice from the same rows, first without and then with precomputed
 * ranks or orders put into the ClassBuild, so the plain build has to come first. The rest cover
 * the text form of class values, the dealing of rows into folds and the counts of actual against
 * predicted classes. Random tables use fixed seeds, so each run sees the same generator output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/classify/BoxSearch.h"
#include "core/classify/ClassEvaluation.h"
#include "core/model/NumberRules.h"
#include "core/run/Runner.h"
#include "tests/support/RunSettings.h"
#include "tests/support/WholeRun.h"

namespace torv {

namespace {

// Iris-like: three classes in column 3, two measurements.
const TableRows kTable = {
    {1.0, 0.2, 0}, {1.4, 0.2, 0}, {1.3, 0.3, 0}, {1.5, 0.1, 0}, {4.5, 1.5, 1}, {4.1, 1.3, 1},
    {4.7, 1.4, 1}, {5.1, 1.9, 2}, {5.6, 2.1, 2}, {6.0, 2.5, 2}, {4.8, 1.8, 2}, {4.9, 1.5, 1},
};

std::vector<int> AllRows(const TableRows& table)
{
    std::vector<int> rows(table.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = static_cast<int>(r);
    return rows;
}

// Builds all class models at once, then repeats each as an ordinary run with that class's value as
// the target. The two must print the same model, so a shortcut in the joint build may not change
// any term.
TEST(ClassModels, EachIsTheModelOfARunForItsValue)
{
    ClassBuild build;
    build.targetColumn = 2;
    const ClassModels models = BuildClassModels(kTable, AllRows(kTable), build);
    ASSERT_EQ(models.classes.size(), 3u);
    const int trainingRows[] = {4, 4, 4};
    for (std::size_t c = 0; c < 3; ++c) {
        const ClassModels::Class& cls = models.classes[c];
        EXPECT_EQ(cls.value, static_cast<double>(c));
        EXPECT_EQ(cls.trainingRows, trainingRows[c]);
        RunSettings settings;
        // The run names columns from 1, the build from 0: X3 here is targetColumn 2 above.
        settings.target = "X3.;";
        settings.value = cls.valueText;
        const RunOutcome run = RunRows(kTable, RequestOf(settings));
        ASSERT_TRUE(run.model);
        EXPECT_EQ(ModelText(cls.model), ModelText(*run.model)) << "class " << cls.valueText;
    }
    // All three classes have 4 rows, so this also pins the tie: the first class is the majority.
    EXPECT_EQ(models.majority, 0);
    // The spread is largest less smallest value per column, the class column included: 6.0 - 1.0,
    // 2.5 - 0.1 and 2 - 0.
    EXPECT_EQ(models.columnSpread, (std::vector<double>{5.0, 2.4, 2.0}));
}

TEST(ClassModels, TrainOnTheGivenRowsOnly)
{
    ClassBuild build;
    build.targetColumn = 2;
    // Without the rows of class 2, there is no model for it.
    std::vector<int> rows = {0, 1, 2, 3, 4, 5, 6, 11};
    const ClassModels models = BuildClassModels(kTable, rows, build);
    ASSERT_EQ(models.classes.size(), 2u);
    EXPECT_EQ(models.classes[1].trainingRows, 4);
    // -1 marks a value without a model; callers must check for it before using the result as an
    // index.
    EXPECT_EQ(ClassOf(models, 2.0), -1);
    // Each model counts all 8 given rows, not just the 4 of its own class: the other class's rows
    // are what its terms have to keep out.
    for (const ClassModels::Class& cls : models.classes)
        EXPECT_EQ(cls.model.rowCount, 8);
}

TEST(ClassModels, AnEditNeverTakesAWholeClassAway)
{
    // Three rows of class 1 scattered among class 0: each has class-0
    // neighbours only, so the edit would leave class 1 without a row.
    TableRows table;
    for (int x = 0; x < 30; ++x)
        table.push_back({static_cast<double>(x), x == 5 || x == 15 || x == 25 ? 1.0 : 0.0});
    ClassBuild build;
    build.targetColumn = 1;
    build.editNeighbours = 3;
    std::vector<int> rows(30);
    for (int r = 0; r < 30; ++r)
        rows[r] = r;
    const ClassModels models = BuildClassModels(table, rows, build);
    ASSERT_EQ(models.classes.size(), 2u);
    EXPECT_EQ(models.classes[1].trainingRows, 3);
    EXPECT_FALSE(models.classes[1].model.terms.empty());
    // Class 0 loses nothing either. The row at 4, for instance, has 3, 5 and one of 2 or 6
    // nearest, so two of its three neighbours share its class.
    EXPECT_EQ(models.editedRows, 0);
}

TEST(ClassModels, BoxesFromTheWholeTablesRanksAreTheBoxesOfTheirOwn)
{
    // Three classes over columns of few values, with zeros of both signs,
    // and a column of many; boxes built on every other row, pruned and not.
    std::mt19937_64 random(3);
    TableRows table(240, std::vector<double>(4));
    for (auto& row : table) {
        row[0] = static_cast<double>(random() % 5) - 2.0;
        row[1] = random() % 4 == 0 ? -0.0 : static_cast<double>(random() % 3);
        row[2] = static_cast<double>(random() % 10000) / 9.0;
        // The class follows column 0 with noise in about one row of five: a value of 1 gives 3 % 3
        // = 0, or 4 % 3 = 1 with the noise. Adding 2 keeps the sum from going negative, where %
        // would give a negative class.
        row[3] = static_cast<double>((static_cast<int>(row[0]) + 2 + (random() % 5 == 0)) % 3);
    }
    std::vector<int> rows;
    // Steps of 1 or 2 leave gaps, so ranks taken over the whole table differ from ranks among the
    // chosen rows.
    for (int r = 0; r < 240; r += 1 + static_cast<int>(random() % 2))
        rows.push_back(r);
    for (const double share : {1.0 / 3.0, 0.0}) {
        ClassBuild build;
        build.targetColumn = 3;
        build.boxes = true;
        build.boxPruneShare = share;
        const ClassModels own = BuildClassModels(table, rows, build);
        // Set only after the first build, which must rank for itself. SearchedColumns reads the
        // build, so its other fields have to be final by now.
        build.tableRanks = std::make_shared<const RankedColumns>(RankColumns(table, SearchedColumns(table, build)));
        const ClassModels shared = BuildClassModels(table, rows, build);
        ASSERT_EQ(shared.classes.size(), own.classes.size());
        for (std::size_t c = 0; c < own.classes.size(); ++c)
            EXPECT_EQ(ModelText(shared.classes[c].model), ModelText(own.classes[c].model)) << share << " " << c;
    }
}

TEST(ClassModels, ExactModelsOnOrdersSortedBeforeAreTheModelsThatSortTheirOwn)
{
    // Three classes over columns of few values, zeros of both signs among
    // them, and one of many; the rows picked out of order, as a fold's are
    // not, so that orders of the rows in any other order would show.
    std::mt19937_64 random(5);
    TableRows table(300, std::vector<double>(5));
    for (auto& row : table) {
        row[0] = static_cast<double>(random() % 4);
        row[1] = random() % 3 == 0 ? -0.0 : static_cast<double>(random() % 3);
        row[2] = static_cast<double>(random() % 5000) / 7.0;
        row[3] = static_cast<double>(random() % 2);
        row[4] = static_cast<double>((static_cast<int>(row[0]) + (random() % 4 == 0)) % 3);
    }
    std::vector<int> rows;
    for (int r = 0; r < 300; r += 1 + static_cast<int>(random() % 3))
        rows.push_back(r);
    std::shuffle(rows.begin(), rows.end(), random);
    // With an edit of 3 neighbours, rows may drop out after the orders were made, and the orders
    // must still serve the rows left.
    for (const int edit : {0, 3})
        for (const double tolerance : {0.0, 0.05}) {
            ClassBuild build;
            build.targetColumn = 4;
            build.maskColumns = {3};
            build.tolerance = tolerance;
            build.editNeighbours = edit;
            const ClassModels own = BuildClassModels(table, rows, build);
            // The orders belong to these rows in this sequence and to this build's settings, hence
            // they are made afresh for each pair of edit and tolerance.
            build.trainingOrders = OrderTrainingRows(table, rows, build);
            const ClassModels shared = BuildClassModels(table, rows, build);
            ASSERT_EQ(shared.classes.size(), 3u);
            ASSERT_EQ(shared.classes.size(), own.classes.size());
            EXPECT_EQ(shared.editedRows, own.editedRows);
            for (std::size_t c = 0; c < own.classes.size(); ++c)
                EXPECT_EQ(ModelText(shared.classes[c].model), ModelText(own.classes[c].model))
                    << edit << " " << tolerance << " " << c;
        }
}

TEST(ClassModels, ValueTextsReadBackAsTheirValues)
{
    // The comparison is exact, so the text must carry enough digits: 123456789.125 needs twelve.
    // As -0.0 == 0.0, the sign of a zero is not checked.
    for (double value : {0.0, -0.0, 1.0, 0.1, -2.5, 1e-7, 123456789.125, 1e300})
        EXPECT_EQ(LeadingNumber(ValueText(value)), value) << ValueText(value);
}

TEST(StratifiedClassFolds, DealsEveryClassEvenlyAndRepeats)
{
    std::vector<int> classes;
    for (int i = 0; i < 53; ++i)
        classes.push_back(i % 7 == 0 ? 2 : i % 3 == 0 ? 1 : 0);
    const std::vector<int> folds = StratifiedClassFolds(classes, 5, 11);
    EXPECT_EQ(StratifiedClassFolds(classes, 5, 11), folds);
    // The last argument alone decides the deal: the same number repeats it, another changes it.
    EXPECT_NE(StratifiedClassFolds(classes, 5, 12), folds);
    std::vector<std::vector<int>> counts(3, std::vector<int>(5, 0));
    std::vector<int> sizes(5, 0);
    for (std::size_t r = 0; r < classes.size(); ++r) {
        ++counts[classes[r]][folds[r]];
        ++sizes[folds[r]];
    }
    // Class 2's 8 rows over 5 folds must come as 2, 2, 2, 1, 1 in some order.
    for (const auto& perFold : counts)
        EXPECT_LE(*std::max_element(perFold.begin(), perFold.end()) - *std::min_element(perFold.begin(), perFold.end()), 1);
    EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()) - *std::min_element(sizes.begin(), sizes.end()), 1);
}

TEST(ClassConfusion, CountsByActualAndPredictedClass)
{
    ClassBuild build;
    build.targetColumn = 2;
    const std::vector<int> training = {0, 1, 2, 4, 5, 7, 8, 9};
    const ClassModels models = BuildClassModels(kTable, training, build);
    // The value 3 has no model but needs a place here, so that its row can be counted under its
    // actual class.
    const std::vector<double> values = {0.0, 1.0, 2.0, 3.0};
    // Rows 3 (class 0), 6 and 11 (class 1), 10 (class 2), and one of a class never seen.
    TableRows table = kTable;
    table.push_back({1.2, 0.2, 3});
    const ClassConfusion c = EvaluateClasses(models, table, {3, 6, 11, 10, 12}, 2, {0, true, 0.0}, values);
    EXPECT_EQ(c.Rows(), 5);
    EXPECT_EQ(c.counts[0][0], 1);
    // Both measurements lie near the border of classes 1 and 2, so either prediction passes; only
    // class 0 would be wrong here.
    EXPECT_EQ(c.counts[1][1] + c.counts[1][2], 2);
    EXPECT_EQ(c.counts[2][1] + c.counts[2][2], 1);
    // The row of class 3 is predicted as some known class: wrong either way.
    EXPECT_EQ(c.counts[3][0] + c.counts[3][1] + c.counts[3][2], 1);
    // Correct is the diagonal; class 3 adds nothing to it, since no model can predict that value.
    EXPECT_EQ(c.Correct(), c.counts[0][0] + c.counts[1][1] + c.counts[2][2]);
}

}  // namespace

}  // namespace torv
