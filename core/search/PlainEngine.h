#pragma once

#include "core/run/RunEngine.h"

namespace torv {

// The reference: the stages as their steps spell them out, one target row
// and one pair of terms at a time. Its search is in core/search, its
// reductions in core/reduce.
class PlainEngine final : public RunEngine {
public:
    using RunEngine::RunEngine;
    void ClassifyAndSearch() override;
    void OrderByCover() override;
    void RemoveSubsumedRowSets() override;
    void RemoveRepeatedFactors() override;
    void EliminateRedundantTerms() override;

private:
    // Whether the non-target rows the term being built keeps inside are
    // within the tolerance, which ends its passes.
    bool TermWithinTolerance() const;
};

}  // namespace torv
