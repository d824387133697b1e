#pragma once

#include <random>
#include <string>

namespace torv {

// Random tables biased to what costs a literal search most and where the
// engines' bookkeeping differs most. The last column is the target, 1 in
// the target rows.
enum class Shape {
    OneRowPerPass,  // a pass per excluded row
    EqualTargets,   // many equal target rows
    Staircase,      // covers that nest one into the next
    FewNonTargets,  // one or two non-target rows
    Twins,          // every target row beside a near twin
    Binary,         // few distinct values: collisions and equal covers
    FewDifferences, // classes of equal target rows, non-target rows a few columns off them
    TwinRows,       // groups of four: a target row, its twin one column off, two fresh rows
    TiedTwinRows,   // the same of few values and signed zeros: passes whose nearest values tie
    RandomDifferences,  // equal target rows, non-target rows one falling value in random columns
    MostlyTargets,  // nine rows in ten target rows below a threshold: large covers nested in each other
    NearClasses,    // a few classes of equal target rows a small step apart in one column: long terms covering several
    ClassDifferences,  // a few classes of equal target rows a few small values apart, non-target rows random differences
    MirroredClassDifferences,  // the same with every value negated: other rows mostly below the classes'
};
inline constexpr int kShapeCount = 14;

std::string ShapedTable(std::mt19937_64& rng, Shape shape, int rows, int cols);

}  // namespace torv
