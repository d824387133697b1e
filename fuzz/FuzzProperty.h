#pragma once

#include <cstdio>
#include <cstdlib>

namespace torv {

// A broken property ends the fuzz run with its name, so that libFuzzer keeps
// the input that broke it.
inline void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace torv
