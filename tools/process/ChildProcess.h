#pragma once

#include <sys/types.h>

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
// cannot start. Goes through the process-wide spawner once
// StartChildSpawner has been called.
ChildUsage RunChild(const std::vector<std::string>& command, const std::string& outPath, const std::string& errPath,
                    double limitSeconds = 0.0);

// A small process, forked while its parent is still small, that starts the
// children and waits for them on the parent's behalf. Linux counts the
// resident size a child had before its exec, which is the parent's, in the
// child's peak; started from here, a child's peak is its own and not the
// size a bench has grown to by holding its tables.
class ChildSpawner {
public:
    ChildSpawner();
    ~ChildSpawner();
    ChildSpawner(const ChildSpawner&) = delete;
    ChildSpawner& operator=(const ChildSpawner&) = delete;

    // As RunChild, run by the spawner.
    ChildUsage Run(const std::vector<std::string>& command, const std::string& outPath, const std::string& errPath,
                   double limitSeconds = 0.0);

private:
    int socket_ = -1;
    pid_t pid_ = -1;
};

// Forks the spawner RunChild uses from then on; call it first thing in
// main, before the process has grown. A second call does nothing.
void StartChildSpawner();

}  // namespace torv
