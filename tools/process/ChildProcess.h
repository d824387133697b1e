#pragma once

#include <string>
#include <vector>

namespace torv {

// What one child process did: its exit status (128 + the signal when a
// signal ended it), its wall time and its peak resident memory.
struct ChildUsage {
    int exitStatus = -1;
    double seconds = 0.0;
    long peakKilobytes = 0;
};

// Runs command[0] with the rest as its arguments (no shell), its stdout and
// stderr going to the given files, and waits for it. Throws
// std::runtime_error when it cannot start.
ChildUsage RunChild(const std::vector<std::string>& command, const std::string& outPath, const std::string& errPath);

}  // namespace torv
