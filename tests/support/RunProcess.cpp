#include "RunProcess.h"

#include <regex>

#include "tools/process/ChildProcess.h"
#include "TempDir.h"

namespace torv {

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingDirectory)
{
    TempDir capture;
    const std::string outPath = (capture.Path() / "out").string();
    const std::string errPath = (capture.Path() / "err").string();

    // The child changes directory through a small shell-free trick: posix_spawn
    // has no chdir, so run it through /usr/bin/env -C.
    std::vector<std::string> command = {"/usr/bin/env", "-C", workingDirectory, program};
    command.insert(command.end(), args.begin(), args.end());
    ProcessResult result;
    result.exitStatus = RunChild(command, outPath, errPath).exitStatus;
    result.out = ReadBytes(outPath);
    result.err = ReadBytes(errPath);
    return result;
}

std::string TorvExecutable() { return TORV_EXECUTABLE; }

std::string WithoutDuration(const std::string& err)
{
    static const std::regex duration("выполнения :[0-9]+\\.");
    return std::regex_replace(err, duration, "выполнения :N.");
}

}  // namespace torv
