#include "ClassEvaluation.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace torv {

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

std::optional<double> ClassConfusion::Accuracy() const
{
    const int rows = Rows();
    if (rows == 0)
        return std::nullopt;
    return static_cast<double>(Correct()) / rows;
}

ClassConfusion& ClassConfusion::operator+=(const ClassConfusion& other)
{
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
        const auto found = std::lower_bound(classValues.begin(), classValues.end(), value);
        return found != classValues.end() && *found == value ? static_cast<int>(found - classValues.begin()) : -1;
    };
    for (int r : rows) {
        const int actual = indexOf(table[r][targetColumn]);
        if (actual < 0 || models.classes.empty()) {
            for (ClassConfusion& confusion : confusions)
                ++confusion.unknownRows;
            continue;
        }
        const std::vector<double> distances = TermDistances(models, table[r]);
        for (std::size_t i = 0; i < rules.size(); ++i) {
            const int predicted = indexOf(models.classes[PredictClassFrom(models, distances, rules[i])].value);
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

namespace {

// A uniform draw from 0..bound-1 by rejection: the standard distributions
// may differ between libraries, the folds may not.
std::uint64_t Below(std::mt19937_64& engine, std::uint64_t bound)
{
    const std::uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % bound;
    for (;;) {
        const std::uint64_t draw = engine();
        if (draw < limit)
            return draw % bound;
    }
}

}  // namespace

std::vector<int> StratifiedClassFolds(const std::vector<int>& classes, int k, std::uint64_t seed)
{
    const int classCount = classes.empty() ? 0 : *std::max_element(classes.begin(), classes.end()) + 1;
    std::vector<std::vector<int>> byClass(classCount);
    for (std::size_t row = 0; row < classes.size(); ++row)
        byClass[classes[row]].push_back(static_cast<int>(row));
    std::mt19937_64 engine(seed);
    std::vector<int> folds(classes.size());
    int next = 0;
    for (std::vector<int>& rows : byClass) {
        for (std::size_t i = rows.size(); i > 1; --i)
            std::swap(rows[i - 1], rows[Below(engine, i)]);
        for (int row : rows) {
            folds[row] = next;
            next = (next + 1) % k;
        }
    }
    return folds;
}

}  // namespace torv
