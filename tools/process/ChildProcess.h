#pragma once

#include <string>
#include <vector>

namespace torv {

// What one child process did: its exit status (128 + the signal when a
// signal ended it), its wall time and its peak resident memory, and whether
// its time limit ended it (it is then killed, and its status says SIGKILL).
struct ChildUsage {
    int exitStatus = -1;
    double seconds = 0.0;
    long peakKilobytes = 0;
    bool timedOut = false;
};

// Runs command[0] with the rest as its arguments (no shell), its stdout and
// stderr going to the given files, and waits for it, killing it once it has
// run limitSeconds when that is above 0. Throws std::runtime_error when it
// cannot start.
ChildUsage RunChild(const std::vector<std::string>& command, const std::string& outPath, const std::string& errPath,
                    double limitSeconds = 0.0);

}  // namespace torv
