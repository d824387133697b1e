#include "Folds.h"

#include <algorithm>
#include <random>

namespace torv {

namespace {

// A uniform draw from 0..bound-1 by rejection: the standard distributions
// may differ between libraries, the engine's output may not.
std::uint64_t Below(std::mt19937_64& engine, std::uint64_t bound)
{
    const std::uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % bound;
    for (;;) {
        const std::uint64_t draw = engine();
        if (draw < limit)
            return draw % bound;
    }
}

void Shuffle(std::vector<int>& items, std::mt19937_64& engine)
{
    for (std::size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[Below(engine, i)]);
}

}  // namespace

std::vector<int> StratifiedClassFolds(const std::vector<int>& classes, int k, std::uint64_t seed)
{
    const int classCount = classes.empty() ? 0 : *std::max_element(classes.begin(), classes.end()) + 1;
    std::vector<std::vector<int>> byClass(classCount);
    for (std::size_t row = 0; row < classes.size(); ++row)
        byClass[classes[row]].push_back(static_cast<int>(row));
    std::mt19937_64 engine(seed);

    // Each class is dealt on from the fold after the last row of the one
    // before, so that no fold is more than one row larger than another.
    std::vector<int> folds(classes.size());
    int next = 0;
    for (std::vector<int>& rows : byClass) {
        Shuffle(rows, engine);
        for (const int row : rows) {
            folds[row] = next;
            next = (next + 1) % k;
        }
    }
    return folds;
}

std::vector<int> StratifiedFolds(const std::vector<bool>& inClass, int k, std::uint64_t seed)
{
    std::vector<int> classes(inClass.size());
    for (std::size_t row = 0; row < inClass.size(); ++row)
        classes[row] = inClass[row] ? 0 : 1;
    return StratifiedClassFolds(classes, k, seed);
}

}  // namespace torv
