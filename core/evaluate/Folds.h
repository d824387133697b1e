#pragma once

#include <cstdint>
#include <vector>

namespace torv {

inline constexpr std::uint64_t kDefaultFoldSeed = 1;

// Stratified folds: the fold (0..k-1) of each row, dealt so that every fold
// holds as near as possible the same number of class rows and of other rows.
// The same flags, k and seed give the same folds on every platform.
std::vector<int> StratifiedFolds(const std::vector<bool>& inClass, int k, std::uint64_t seed);

// The same over any number of classes: classes[row] is the 0-based class of
// each row; every class's rows are shuffled and dealt in turn, each class
// going on from the fold after the last one dealt, so that folds differ by
// at most one row.
std::vector<int> StratifiedClassFolds(const std::vector<int>& classes, int k, std::uint64_t seed);

}  // namespace torv
