#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/evaluate/CoveringTerms.h"

namespace torv {

namespace {

// Random tables of few distinct values, so that bounds often equal values,
// and models whose bounds are drawn from those values (-0 and 0 included).
TEST(CoveringTerms, TheFastFormGivesWhatThePlainOneGives)
{
    std::mt19937 random(7);
    const double levels[] = {-0.0, 0.0, 1.0, 2.5, -3.0, 4.0};
    const auto level = [&] { return levels[random() % 6]; };
    for (int trial = 0; trial < 200; ++trial) {
        const int columns = 1 + static_cast<int>(random() % 6);
        const int rowCount = static_cast<int>(random() % 40);
        std::vector<double> cells(static_cast<std::size_t>(columns) * rowCount);
        for (double& cell : cells)
            cell = level();
        const TableView table{cells.data(), static_cast<std::size_t>(columns), rowCount, columns};

        Model model;
        model.columnCount = columns;
        const int terms = static_cast<int>(random() % 8);
        for (int t = 0; t < terms; ++t) {
            Term term;
            term.number = t + 1;
            const int factors = static_cast<int>(random() % 4);  // a term of none covers every row
            for (int f = 0; f < factors; ++f)
                term.factors.push_back(Factor{1 + static_cast<int>(random() % columns), level(), random() % 2 == 0, level(),
                                              random() % 2 == 0});
            model.terms.push_back(term);
        }
        // Some rows, repeated and out of order, as a fold may list them.
        std::vector<int> rows;
        for (int i = 0; i < rowCount; ++i)
            if (random() % 3 != 0)
                rows.push_back(static_cast<int>(random() % rowCount));

        EXPECT_EQ(CoveringTermsFast(model, table, rows), CoveringTermsPlain(model, table, rows)) << "trial " << trial;
    }
}

}  // namespace

}  // namespace torv
