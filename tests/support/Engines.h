#pragma once

#include <ostream>

#include "core/run/RunEngine.h"

namespace torv {

// The engines a test runs on, the reference first: both must give the same.
inline constexpr EngineKind kEngines[] = {EngineKind::Plain, EngineKind::Fast};

inline const char* EngineName(EngineKind kind) { return kind == EngineKind::Plain ? "plain engine" : "fast engine"; }

// Parameterised cases print the engine's name, not its bytes.
inline void PrintTo(EngineKind kind, std::ostream* os) { *os << EngineName(kind); }

}  // namespace torv
