/*
 * Runs the search on random tables and checks its results against properties worked out
 * independently from the same cells. Each round generates a table, opens and searches it through a
 * SearchSession, and sorts the rows into targets, non-targets and targets that can be separated at
 * all. The term texts are then parsed back into intervals and evaluated on the cells, so no
 * expected term is written down. Row and column indexes are zero-based here, while the texts of
 * the search count from one.
 */
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "SearchFixture.h"

namespace torv {

namespace {

// One interval condition read back from a term text.
struct Factor {
    double lower;
    bool lowerClosed;
    int col;
    bool upperClosed;
    double upper;

    bool Holds(double v) const
    {
        return (lowerClosed ? v >= lower : v > lower) && (upperClosed ? v <= upper : v < upper);
    }
};

// Turns a term text back into conditions: "( 0. < X2 <= 1. )  &  " gives lower 0 open, column
// index 1, upper 1 closed.
std::vector<Factor> ReadFactors(const std::string& term)
{
    static const std::regex factorText(R"(\( (\S+) (<=?) X(\d+) (<=?) (\S+) \)  &  )");
    std::vector<Factor> factors;
    std::size_t consumed = 0;
    for (auto it = std::sregex_iterator(term.begin(), term.end(), factorText); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        // The iterator skips text that does not match, so each match must start where the previous
        // one ended; the check after the loop catches an unmatched tail.
        EXPECT_EQ(static_cast<std::size_t>(m.position()), consumed) << term;
        consumed = m.position() + m.length();
        factors.push_back({std::stod(m[1]), m[2] == "<=", std::stoi(m[3]) - 1, m[4] == "<=", std::stod(m[5])});
    }
    EXPECT_EQ(consumed, term.size()) << term;
    return factors;
}

std::set<int> ReadRowList(const std::string& rows)
{
    // "1.;10.;" gives {1, 10}. A set drops order and repeats, so the number of rows is checked
    // separately through g_termCover.
    std::set<int> numbers;
    std::size_t pos = 0;
    while (pos < rows.size()) {
        const std::size_t end = rows.find(';', pos);
        EXPECT_NE(end, std::string::npos) << rows;
        EXPECT_EQ(rows[end - 1], '.') << rows;
        numbers.insert(std::stoi(rows.substr(pos, end - pos)));
        pos = end + 1;
    }
    return numbers;
}

struct Shape {
    const char* name;
    int rows;
    int cols;          // the last one is the target, with 0 or 1
    int levels;        // the other cells take levels 0, 1, ... times step
    double step;
    const char* mask;  // masked columns must be among the first two
    int inverse;
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

class SearchOnRandomTables : public testing::TestWithParam<Shape> {
protected:
    // Fills cells and returns the same values as text, so cells always describes the table opened
    // last.
    std::string MakeTable(std::mt19937& random)
    {
        const Shape& s = GetParam();
        std::uniform_int_distribution<int> level(0, s.levels - 1);
        std::bernoulli_distribution hit(0.4);
        std::string text;
        cells.assign(s.rows, std::vector<double>(s.cols));
        for (int r = 0; r < s.rows; ++r) {
            for (int c = 0; c < s.cols; ++c) {
                cells[r][c] = c + 1 == s.cols ? (hit(random) ? 1 : 0) : level(random) * s.step;
                // std::to_string writes six decimals, which is exact for the steps in use
                // (multiples of 1 or 0.25), so the parsed table equals cells and closed ends can
                // be compared exactly.
                text += std::to_string(cells[r][c]) + (c + 1 == s.cols ? "\n" : " ");
            }
        }
        return text;
    }

    std::vector<std::vector<double>> cells;
};

// On tables full of equal values, every term ends, separates its row from
// every non-target row, and lists exactly the target rows it holds.
TEST_P(SearchOnRandomTables, TermsSeparateAndListTheirRows)
{
    const Shape& s = GetParam();
    TempDir dir;
    // One session serves all rounds, so anything left over from an earlier table would show up as
    // a wrong result.
    SearchSession session;
    // The fixed seed repeats the same sequence of tables on each run, and sharing the generator
    // between rounds makes the tables differ.
    std::mt19937 random(20261222);
    std::set<int> inactive = {s.cols - 1};
    if (*s.mask)
        for (char c : std::string(s.mask))
            if (c >= '1' && c <= '9')
                inactive.insert(c - '1');

    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        session.Open(dir, MakeTable(random));
        session.Search("X" + std::to_string(s.cols) + ".;", s.mask, s.inverse);
        const WorkState& w = *session.work;

        std::vector<int> targets;
        std::vector<int> others;
        // With inverse 1 the comparison flips, and the rows holding 0 become the targets.
        for (int r = 0; r < s.rows; ++r)
            ((cells[r][s.cols - 1] == 1) != (s.inverse == 1) ? targets : others).push_back(r);
        // A target row equal to a non-target row in every active column cannot be separated by any
        // intervals, so it must get no term and count as a collision.
        const auto sameOnActive = [&](int a, int b) {
            for (int c = 0; c < s.cols; ++c)
                if (!inactive.count(c) && cells[a][c] != cells[b][c])
                    return false;
            return true;
        };
        std::vector<int> separable;
        for (int t : targets) {
            bool collides = false;
            for (int o : others)
                collides = collides || sameOnActive(t, o);
            if (!collides)
                separable.push_back(t);
        }
        // With nothing to separate, the search must give one message and no terms.
        if (targets.empty() || others.empty() || separable.empty()) {
            EXPECT_EQ(session.host.messages.size(), 1u);
            EXPECT_TRUE(w.g_terms.empty());
            continue;
        }

        EXPECT_TRUE(session.host.messages.empty());
        EXPECT_EQ(w.g_collisionCount, static_cast<int>(targets.size() - separable.size()));
        // Stops the test on a mismatch, because the loop below indexes the lists by k; term k
        // belongs to the k-th separable row in table order.
        ASSERT_EQ(w.g_terms.size(), separable.size());
        EXPECT_EQ(session.host.statuses.size(), separable.size());
        for (std::size_t k = 0; k < separable.size(); ++k) {
            const std::vector<Factor> factors = ReadFactors(w.g_terms[k]);
            const auto holdsAll = [&](int r) {
                for (const Factor& f : factors)
                    if (!f.Holds(cells[r][f.col]))
                        return false;
                return true;
            };
            // A term without factors would hold every row, since holdsAll is then true for
            // anything.
            ASSERT_FALSE(factors.empty()) << w.g_terms[k];
            // With 18 non-target rows a term may have at most 19 factors.
            EXPECT_LE(factors.size(), 1 + others.size()) << w.g_terms[k];
            for (std::size_t f = 0; f < factors.size(); ++f) {
                EXPECT_FALSE(inactive.count(factors[f].col)) << w.g_terms[k];
                // A column may return later in a term, but not in two factors in a row.
                if (f > 0) {
                    EXPECT_NE(factors[f].col, factors[f - 1].col) << w.g_terms[k];
                }
            }
            for (int o : others)
                EXPECT_FALSE(holdsAll(o)) << w.g_terms[k] << " holds non-target row " << o + 1;
            std::set<int> covered;
            for (int t : targets)
                if (holdsAll(t))
                    covered.insert(t + 1);
            EXPECT_TRUE(covered.count(separable[k] + 1)) << w.g_terms[k];
            EXPECT_EQ(ReadRowList(w.g_termRows[k]), covered) << w.g_terms[k];
            EXPECT_EQ(w.g_termCover[k], covered.size());
        }
    }
}

// The binary shapes with few active columns force collisions: three such columns allow only 8
// different rows among 30. QuarterSteps takes values from 0 to 2 and so tests fractional bounds.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SearchOnRandomTables,
    testing::Values(Shape{"BinaryFourColumns", 30, 4, 2, 1.0, "", 0},
                    Shape{"BinaryEightColumns", 60, 8, 2, 1.0, "", 0},
                    Shape{"ThreeLevels", 40, 6, 3, 1.0, "", 0},
                    Shape{"ThreeLevelsInverse", 40, 6, 3, 1.0, "", 1},
                    Shape{"MaskedColumns", 40, 7, 2, 1.0, "X1.;X2.;", 0},
                    Shape{"QuarterSteps", 50, 5, 9, 0.25, "X2.;", 1}),
    [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace torv
