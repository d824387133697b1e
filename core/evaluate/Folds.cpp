#include "Folds.h"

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

std::vector<int> StratifiedFolds(const std::vector<bool>& inClass, int k, std::uint64_t seed)
{
    std::vector<int> classRows;
    std::vector<int> otherRows;
    for (std::size_t row = 0; row < inClass.size(); ++row)
        (inClass[row] ? classRows : otherRows).push_back(static_cast<int>(row));
    std::mt19937_64 engine(seed);
    Shuffle(classRows, engine);
    Shuffle(otherRows, engine);

    // The other rows are dealt on from the fold after the last class row,
    // so that no fold is more than one row larger than another.
    std::vector<int> folds(inClass.size());
    int next = 0;
    for (const std::vector<int>* rows : {&classRows, &otherRows})
        for (const int row : *rows) {
            folds[row] = next;
            next = (next + 1) % k;
        }
    return folds;
}

}  // namespace torv
