#pragma once

#include <utility>
#include <vector>

#include "CTORV_SiView.h"

namespace torv {

// Both engines must give the same results; the plain stages are the
// reference of the fast ones.
inline const std::vector<std::pair<CTORV_SiView::Engine, const char*>> kEngines = {
    {CTORV_SiView::Engine::Plain, "plain engine"}, {CTORV_SiView::Engine::Fast, "fast engine"}};

}  // namespace torv
