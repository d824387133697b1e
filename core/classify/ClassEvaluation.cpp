/*
 * Counts how often prediction rules name the right class, in square matrices indexed by a class's
 * place in an ascending list of values. Several rules share one pass over the rows: each row's
 * distances to the terms are measured once and each rule's votes are prepared beforehand, so a
 * further rule adds only its own decisions.
 */
#include "ClassEvaluation.h"

#include <algorithm>
#include <stdexcept>

namespace torv {

// values is declared before counts and so is set first: the matrix takes its size from the member,
// not from the parameter just moved from.
ClassConfusion::ClassConfusion(std::vector<double> classValues)
    : values(std::move(classValues)), counts(values.size(), std::vector<int>(values.size(), 0))
{
}

int ClassConfusion::Rows() const
{
    int rows = unknownRows;
    for (const auto& line : counts)
        for (int n : line)
            rows += n;
    return rows;
}

int ClassConfusion::Correct() const
{
    int correct = 0;
    for (std::size_t c = 0; c < counts.size(); ++c)
        correct += counts[c][c];
    return correct;
}

// Unknown rows weigh in the divisor: 6 correct among 8 rows in the matrix and 2 unknown ones give
// 0.6.
std::optional<double> ClassConfusion::Accuracy() const
{
    const int rows = Rows();
    if (rows == 0)
        return std::nullopt;
    return static_cast<double>(Correct()) / rows;
}

ClassConfusion& ClassConfusion::operator+=(const ClassConfusion& other)
{
    // Checked before anything is added, so a refused matrix leaves this one unchanged.
    if (other.values != values)
        throw std::invalid_argument("confusion matrices over different classes");
    for (std::size_t a = 0; a < counts.size(); ++a)
        for (std::size_t p = 0; p < counts.size(); ++p)
            counts[a][p] += other.counts[a][p];
    unknownRows += other.unknownRows;
    return *this;
}

std::vector<ClassConfusion> EvaluateClasses(const ClassModels& models, const TableRows& table, const std::vector<int>& rows,
                                            int targetColumn, const std::vector<PredictionRule>& rules,
                                            const std::vector<double>& classValues)
{
    std::vector<ClassConfusion> confusions(rules.size(), ClassConfusion(classValues));
    const auto indexOf = [&](double value) {
        // The binary search needs classValues in ascending order, and only an exactly equal value
        // counts as found.
        const auto found = std::lower_bound(classValues.begin(), classValues.end(), value);
        return found != classValues.end() && *found == value ? static_cast<int>(found - classValues.begin()) : -1;
    };
    std::vector<std::vector<double>> termVotes;
    for (const PredictionRule& rule : rules)
        termVotes.push_back(TermVotes(models, rule));
    for (int r : rows) {
        const int actual = indexOf(table[r][targetColumn]);
        // A class listed in classValues but without a model is not unknown here: its rows are
        // predicted and land off the diagonal.
        if (actual < 0 || models.classes.empty()) {
            for (ClassConfusion& confusion : confusions)
                ++confusion.unknownRows;
            continue;
        }
        const std::vector<double> distances = TermDistances(models, table[r]);
        for (std::size_t i = 0; i < rules.size(); ++i) {
            const int predicted = indexOf(models.classes[PredictClassFrom(models, distances, termVotes[i], rules[i])].value);
            ++confusions[i].counts[actual][predicted];
        }
    }
    return confusions;
}

ClassConfusion EvaluateClasses(const ClassModels& models, const TableRows& table, const std::vector<int>& rows,
                               int targetColumn, const PredictionRule& rule, const std::vector<double>& classValues)
{
    return EvaluateClasses(models, table, rows, targetColumn, std::vector<PredictionRule>{rule}, classValues).front();
}

}  // namespace torv
