#pragma once

#include <string>
#include <vector>

namespace torv {

// Runs a program with arguments (no shell), in a working directory, and
// collects what it printed and its exit status.
struct ProcessResult {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingDirectory = ".");

// Standard error of a run with its duration, which varies, as "N".
std::string WithoutDuration(const std::string& err);

// The path of the built torv executable.
std::string TorvExecutable();

}  // namespace torv
