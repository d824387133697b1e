/*
 * Turns a share of rows into a whole count, giving zero for tolerances at or below zero.
 */
#include "Tolerance.h"

#include <cmath>

namespace torv {

int AllowedNonTargetRows(double tolerance, int nonTargetRows)
{
    if (tolerance <= 0.0)
        return 0;
    return static_cast<int>(std::floor(tolerance * nonTargetRows + 1e-9));
}

}  // namespace torv
