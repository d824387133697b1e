#pragma once

#include <memory>
#include <optional>

#include "CoverStore.h"
#include "DeferredTerms.h"
#include "Workers.h"
#include "core/run/RunEngine.h"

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

private:
    // The covered rows of the terms from the search to the last reduction;
    // the row-list texts of the terms stay empty until then.
    std::shared_ptr<CoverStore> m_covers;
    // The long terms, whose texts and numbers stay empty until the last
    // reduction; none when every term was kept whole.
    std::shared_ptr<DeferredTerms> m_deferred;
    // Frees the store and the index after the last reduction, beside the
    // report; the engine waits for it when it goes.
    std::optional<LentWork> m_release;
};

}  // namespace torv
