#pragma once

#include <string>
#include <vector>

namespace torv {

// What one child process took: wall time and peak resident memory.
struct ChildUsage {
    double seconds = 0.0;
    long peakKilobytes = 0;
    int exitStatus = -1;
};

// Runs program with args, stdout and stderr to the given files, and waits.
ChildUsage RunChild(const std::vector<std::string>& command, const std::string& outPath, const std::string& errPath);

}  // namespace torv
