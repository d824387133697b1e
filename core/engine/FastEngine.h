#pragma once

#include "RunEngine.h"

namespace torv {

// The same results as the plain engine from indexes, parallel searches
// and one-pass reductions.
class FastEngine final : public RunEngine {
public:
    using RunEngine::RunEngine;
    void ClassifyAndSearch() override;
    void OrderByCover() override;
    void RemoveSubsumedRowSets() override;
    void RemoveRepeatedFactors() override;
    void EliminateRedundantTerms() override;
};

}  // namespace torv
