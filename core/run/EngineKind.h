#pragma once

namespace torv {

// Which engine computes the stages: the plain reference, or the fast engine
// that is checked and measured against it. Both give the same results.
enum class EngineKind { Plain, Fast };

}  // namespace torv
