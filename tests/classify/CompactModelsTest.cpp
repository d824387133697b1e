#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/classify/ClassEvaluation.h"
#include "core/classify/CompactModels.h"
#include "core/classify/Tuning.h"

namespace torv {

namespace {

// The tune's rules, each also with the other kind of vote: by rank alone
// and by rank times the bound of the term's precision, whose sums are not
// whole numbers.
std::vector<PredictionRule> BothVotes()
{
    std::vector<PredictionRule> rules = TuneGrid{}.rules;
    for (PredictionRule rule : TuneGrid{}.rules) {
        rule.confidence = !rule.confidence;
        rules.push_back(rule);
    }
    return rules;
}

// A term lower <= x1 <= upper of the given rank.
Term Interval(double lower, double upper, unsigned rank)
{
    Term term;
    term.rank = rank;
    term.factors = {Factor{1, lower, true, upper, true}};
    return term;
}

// Rows (x, class): class 0 at x = 1, 2, 3, 4 and a stray at 20, class 1 at
// 10, 11, 12.
TableRows Table()
{
    return {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {20, 0}, {10, 1}, {11, 1}, {12, 1}};
}

// Class 0: [1, 4] rank 4, [3, 4] rank 2 (inside the first), [20, 20] rank 1;
// class 1: [10, 12] rank 3. Every row is covered by a term of its class.
ClassModels Models()
{
    ClassModels models;
    models.columnSpread = {19.0, 1.0};
    models.classes = {{0.0, "0", 5, {}}, {1.0, "1", 3, {}}};
    models.classes[0].model.terms = {Interval(1, 4, 4), Interval(3, 4, 2), Interval(20, 20, 1)};
    models.classes[1].model.terms = {Interval(10, 12, 3)};
    for (ClassModels::Class& c : models.classes) {
        c.model.targetRows = c.trainingRows;
        for (std::size_t t = 0; t < c.model.terms.size(); ++t)
            c.model.terms[t].number = static_cast<int>(t) + 1;
    }
    return models;
}

std::vector<int> AllRows(const TableRows& table)
{
    std::vector<int> rows(table.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = static_cast<int>(r);
    return rows;
}

// The terms of each class by their upper bound, which tells them apart here.
std::vector<std::vector<double>> Uppers(const ClassModels& models)
{
    std::vector<std::vector<double>> uppers;
    for (const ClassModels::Class& c : models.classes) {
        uppers.emplace_back();
        for (const Term& term : c.model.terms)
            uppers.back().push_back(term.factors.front().upper);
    }
    return uppers;
}

struct CompactCase {
    const char* name;
    PredictionRule rule;
    std::vector<std::vector<double>> kept;  // the upper bounds of the terms left, per class
};

void PrintTo(const CompactCase& c, std::ostream* os) { *os << c.name; }

class Compaction : public testing::TestWithParam<CompactCase> {};

TEST_P(Compaction, LeavesOutWhatThePredictionOfTheRowsDoesWithout)
{
    const CompactCase& c = GetParam();
    ClassModels models = Models();
    CompactClassModels(models, Table(), AllRows(Table()), 1, c.rule);
    EXPECT_EQ(Uppers(models), c.kept);
    for (const ClassModels::Class& cls : models.classes)
        for (std::size_t t = 0; t < cls.model.terms.size(); ++t)
            EXPECT_EQ(cls.model.terms[t].number, static_cast<int>(t) + 1);
}

// The term inside a larger one of its class always goes. The stray's own
// term goes where its row still goes to class 0 without it (the majority)
// and stays where the nearest term, of class 1, would take it, or where
// its own vote outweighs the far one of class 1. Below the min-rank it
// never votes and goes first.
INSTANTIATE_TEST_SUITE_P(
    Rules, Compaction,
    testing::Values(CompactCase{"RankSumWithTheMajority", {}, {{4}, {12}}},
                    CompactCase{"NearestTerm", {0, true, 0.0}, {{4, 20}, {12}}},
                    CompactCase{"Soft", {0, false, 0.01}, {{4, 20}, {12}}},
                    CompactCase{"MinRankTwo", {2, true, 0.0}, {{4}, {12}}}),
    [](const testing::TestParamInfo<CompactCase>& info) { return std::string(info.param.name); });

TEST(Compaction, KeepsTheLargestTermOfEveryClass)
{
    // Judged on the rows of class 0 alone, class 1's term predicts nothing,
    // yet it stays: without it class 1 could never be predicted.
    ClassModels models = Models();
    CompactClassModels(models, Table(), {0, 1, 2, 3, 4}, 1, {});
    EXPECT_EQ(Uppers(models), (std::vector<std::vector<double>>{{4}, {12}}));
}

// Boxes grown until pure on a noisy table of three classes: whatever the
// rule, the compacted models predict no fewer training rows right, keep a
// term in every class that had one, and keep only terms they had.
TEST(Compaction, NeverCostsATrainingRowItsRightPrediction)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    TableRows table;
    for (int r = 0; r < 240; ++r) {
        const double x = uniform(random);
        const double y = uniform(random);
        double cls = x + y < 0.8 ? 0 : x > y ? 1 : 2;
        if (uniform(random) < 0.15)
            cls = static_cast<double>(r % 3);
        table.push_back({x, y, cls});
    }
    ClassBuild build;
    build.targetColumn = 2;
    build.boxes = true;
    build.boxPruneShare = 0.0;
    const std::vector<int> rows = AllRows(table);
    const ClassModels built = BuildClassModels(table, rows, build);
    const std::vector<double> values = {0, 1, 2};
    for (const PredictionRule& rule : BothVotes()) {
        ClassModels compacted = built;
        CompactClassModels(compacted, table, rows, 2, rule);
        const int before = EvaluateClasses(built, table, rows, 2, rule, values).Correct();
        const int after = EvaluateClasses(compacted, table, rows, 2, rule, values).Correct();
        EXPECT_GE(after, before) << "min-rank " << rule.minRank << ", soft " << rule.soft << ", confidence "
                                 << rule.confidence;
        std::size_t left = 0;
        std::size_t had = 0;
        for (std::size_t c = 0; c < built.classes.size(); ++c) {
            const std::vector<Term>& own = built.classes[c].model.terms;
            const std::vector<Term>& kept = compacted.classes[c].model.terms;
            EXPECT_EQ(own.empty(), kept.empty());
            for (const Term& term : kept)
                EXPECT_TRUE(std::any_of(own.begin(), own.end(), [&](const Term& t) { return t.rows == term.rows; }));
            left += kept.size();
            had += own.size();
        }
        EXPECT_LT(left, had) << "the noise leaves terms to spare";
    }
}

// The compaction by its definition: each term in turn, smallest first,
// left out where predicting every row again without it gets no fewer right;
// distances[i] holds rows[i]'s distance from every term.
std::vector<char> RepredictedKeep(const ClassModels& models, const TableRows& table, const std::vector<int>& rows,
                                  int targetColumn, const PredictionRule& rule,
                                  const std::vector<std::vector<double>>& distances)
{
    struct At {
        std::size_t cls;
        unsigned rank;
    };
    std::vector<At> terms;
    std::vector<char> keep;
    std::vector<std::size_t> largest(models.classes.size());
    for (std::size_t c = 0; c < models.classes.size(); ++c) {
        const unsigned least = LeastVotingRank(models.classes[c].model, rule);
        largest[c] = terms.size();
        for (const Term& term : models.classes[c].model.terms) {
            if (largest[c] == terms.size() || term.rank > terms[largest[c]].rank)
                largest[c] = terms.size();
            terms.push_back({c, term.rank});
            keep.push_back(term.rank >= least);
        }
    }
    const auto right = [&](const std::vector<char>& kept) {
        int count = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::vector<double> seen = distances[i];
            for (std::size_t t = 0; t < seen.size(); ++t)
                if (!kept[t])
                    seen[t] = std::numeric_limits<double>::infinity();
            count += models.classes[PredictClassFrom(models, seen, rule)].value == table[rows[i]][targetColumn];
        }
        return count;
    };
    std::vector<std::size_t> order;
    for (std::size_t t = 0; t < terms.size(); ++t)
        if (keep[t] && largest[terms[t].cls] != t)
            order.push_back(t);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return terms[a].rank != terms[b].rank ? terms[a].rank < terms[b].rank : a > b;
    });
    for (const std::size_t t : order) {
        std::vector<char> without = keep;
        without[t] = 0;
        if (right(without) >= right(keep))
            keep = without;
    }
    return keep;
}

// The class models of a table whose last of three columns is the class,
// exact terms or boxes, unpruned.
ClassModels UnprunedModels(const TableRows& table, const std::vector<int>& rows, bool boxes)
{
    ClassBuild build;
    build.targetColumn = 2;
    build.boxes = boxes;
    build.boxPruneShare = 0.0;
    return BuildClassModels(table, rows, build);
}

// By row of rows, its distance from every term.
std::vector<std::vector<double>> RowDistances(const ClassModels& models, const TableRows& table,
                                              const std::vector<int>& rows)
{
    std::vector<std::vector<double>> distances;
    for (int r : rows)
        distances.push_back(TermDistances(models, table[r]));
    return distances;
}

// The compaction keeps track of the votes as terms go instead of
// predicting every row again; on noisy tables of two and three classes,
// exact terms and boxes, it keeps what predicting every row again keeps.
TEST(Compaction, KeepsWhatPredictingEveryRowAgainKeeps)
{
    for (const int classes : {2, 3}) {
        for (const bool boxes : {false, true}) {
            SCOPED_TRACE(testing::Message() << classes << " classes, boxes " << boxes);
            std::mt19937 random(11 + classes);
            std::uniform_real_distribution<double> uniform(0.0, 1.0);
            TableRows table;
            for (int r = 0; r < 150; ++r) {
                const double x = std::round(uniform(random) * 20) / 20;
                const double y = std::round(uniform(random) * 20) / 20;
                double cls = x + y < 0.9 ? 0 : classes == 2 || x > y ? 1 : 2;
                if (uniform(random) < 0.2)
                    cls = static_cast<double>(r % classes);
                table.push_back({x, y, cls});
            }
            const std::vector<int> rows = AllRows(table);
            const ClassModels models = UnprunedModels(table, rows, boxes);
            const std::vector<std::vector<double>> distances = RowDistances(models, table, rows);
            for (const PredictionRule& rule : BothVotes())
                EXPECT_EQ(CompactTerms(models, table, rows, 2, rule, distances),
                          RepredictedKeep(models, table, rows, 2, rule, distances))
                    << classes << " classes, boxes " << boxes << ", min-rank " << rule.minRank << ", nearest "
                    << rule.nearest << ", soft " << rule.soft << ", confidence " << rule.confidence;
        }
    }
}

// Classes of equal size on a coarse grid: rows get equal votes from two
// classes, which the nearest term outside them decides, so that a term may
// change a row's class without covering it.
TEST(Compaction, KeepsWhatPredictingEveryRowAgainKeepsWhereVotesTie)
{
    struct Case {
        int classes;
        unsigned seed;
        int side;  // the grid's values 0 to side
    };
    for (const auto& [classes, seed, side] : {Case{2, 7, 4}, Case{3, 8, 4}, Case{3, 122, 3}, Case{3, 206, 5}}) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> cell(0, side);
        TableRows table;
        for (int r = 0; r < 40 * classes; ++r)
            table.push_back({static_cast<double>(cell(random)), static_cast<double>(cell(random)),
                             static_cast<double>(r % classes)});
        const std::vector<int> rows = AllRows(table);
        const ClassModels models = UnprunedModels(table, rows, true);
        const std::vector<std::vector<double>> distances = RowDistances(models, table, rows);
        int tied = 0;
        for (const std::vector<double>& from : distances) {
            const std::vector<double> votes = ClassVotes(models, from, {});
            tied += !TiedClasses(models, votes, ClassOfVotes(models, votes)).empty();
        }
        EXPECT_GT(tied, 0) << "seed " << seed << ": the fixture holds no tie";
        for (const PredictionRule& rule : BothVotes()) {
            if (rule.soft == 0.0) {
                EXPECT_EQ(CompactTerms(models, table, rows, 2, rule, distances),
                          RepredictedKeep(models, table, rows, 2, rule, distances))
                    << "seed " << seed << ", min-rank " << rule.minRank << ", nearest " << rule.nearest
                    << ", confidence " << rule.confidence;
            }
        }
    }
}

// Two classes of 10 rows with terms of the given ranks, their shares of
// the class rank / 10.
ClassModels RankedModels(const std::vector<std::vector<unsigned>>& ranks)
{
    ClassModels models;
    for (std::size_t c = 0; c < ranks.size(); ++c) {
        ClassModels::Class& cls = models.classes.emplace_back();
        cls.value = static_cast<double>(c);
        cls.valueText = std::to_string(c);
        cls.trainingRows = 10;
        cls.model.targetRows = 10;
        for (const unsigned rank : ranks[c]) {
            Term& term = cls.model.terms.emplace_back();
            term.rank = rank;
            term.number = static_cast<int>(cls.model.terms.size());
        }
    }
    return models;
}

// Soft votes taken away one by one drift from the sums the prediction adds
// afresh: 0.4 + 0.2 less 0.2 comes to more than 0.4. Rows lie inside a term
// (distance 0), too far for its weight to count (10) or beyond it (a term
// left out). The compaction keeps what predicting every row again keeps,
// and so costs no row its right prediction.
TEST(Compaction, SoftVotesKeepWhatPredictingEveryRowAgainKeeps)
{
    constexpr double kFar = 10.0;
    constexpr double kBeyond = std::numeric_limits<double>::infinity();
    const PredictionRule soft{0, false, 0.01};
    {
        // Class 0's rank-2 term gives the first row its class: without it
        // the row's 0.4 ties class 1's 0.1 + 0.3, and the tie goes to class
        // 1, whose term at 10 is the nearest outside the row.
        const ClassModels models = RankedModels({{4, 2}, {1, 4, 3}});
        const TableRows table = {{0}, {1}, {1}, {1}};
        const std::vector<std::vector<double>> distances = {
            {0, 0, kFar, 0, kBeyond},
            {kBeyond, kFar, 0, kFar, kFar},
            {0, 0, kFar, kBeyond, kBeyond},
            {0, kBeyond, 0, kFar, 0},
        };
        const std::vector<int> rows = AllRows(table);
        const std::vector<char> kept = CompactTerms(models, table, rows, 0, soft, distances);
        EXPECT_EQ(kept, (std::vector<char>{1, 1, 1, 1, 1}));
        EXPECT_EQ(kept, RepredictedKeep(models, table, rows, 0, soft, distances));
    }
    for (const bool nearest : {false, true}) {
        PredictionRule rule = soft;
        rule.nearest = nearest;
        for (unsigned seed = 0; seed < 5000; ++seed) {
            std::mt19937 random(seed);
            std::vector<std::vector<unsigned>> ranks(2);
            for (std::vector<unsigned>& own : ranks)
                own.resize(2 + random() % 3);
            for (std::vector<unsigned>& own : ranks)
                for (unsigned& rank : own)
                    rank = 1 + random() % 5;
            const ClassModels models = RankedModels(ranks);
            const std::size_t termCount = ranks[0].size() + ranks[1].size();
            TableRows table(2 + random() % 3);
            std::vector<std::vector<double>> distances;
            for (std::vector<double>& row : table) {
                row = {static_cast<double>(random() % 2)};
                std::vector<double>& from = distances.emplace_back();
                for (std::size_t t = 0; t < termCount; ++t)
                    from.push_back(random() % 2 ? 0.0 : random() % 2 ? kFar : kBeyond);
            }
            const std::vector<int> rows = AllRows(table);
            ASSERT_EQ(CompactTerms(models, table, rows, 0, rule, distances),
                      RepredictedKeep(models, table, rows, 0, rule, distances))
                << "seed " << seed << ", nearest " << nearest;
        }
    }
}

}  // namespace

}  // namespace torv
