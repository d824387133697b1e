#pragma once

#include <cstdint>
#include <vector>

namespace torv {

inline constexpr std::uint64_t kDefaultFoldSeed = 1;

// Stratified folds: the fold (0..k-1) of each row, dealt so that every fold
// holds as near as possible the same number of class rows and of other rows.
// The same flags, k and seed give the same folds on every platform.
std::vector<int> StratifiedFolds(const std::vector<bool>& inClass, int k, std::uint64_t seed);

}  // namespace torv
