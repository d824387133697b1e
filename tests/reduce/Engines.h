#pragma once

#include <utility>
#include <vector>

#include "CTORV_SiView.h"

namespace torv {

// Both engines must give the same results; the plain stages are the
// reference of the fast ones.
inline const std::vector<std::pair<EngineKind, const char*>> kEngines = {
    {EngineKind::Plain, "plain engine"}, {EngineKind::Fast, "fast engine"}};

}  // namespace torv
