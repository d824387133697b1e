#include <iostream>
#include <string>
#include <vector>

#include "BatchRun.h"

using namespace torv;

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunBatch(args, std::cout, std::cerr);
}
