#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "BatchRun.h"

using namespace torv;

namespace {

// Under AddressSanitizer the process ends as any other, so that its leak
// check still sees everything freed.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeaksChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeaksChecked = true;
#else
constexpr bool kLeaksChecked = false;
#endif
#else
constexpr bool kLeaksChecked = false;
#endif

// Once the run has reported, freeing the table, the index and the pool's
// threads one by one only delays the exit by a millisecond or two: the
// system takes the whole address space back at once. Memory checkers see
// the blocks still reachable from the frames alive here.
void EndAtOnce(int status)
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunBatch(args, std::cout, std::cerr, kLeaksChecked ? BatchReported() : BatchReported(EndAtOnce));
}
