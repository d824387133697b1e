#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>

extern char** environ;

namespace torv {

namespace {

// Waits until the child has run for limitSeconds or ended, whichever comes
// first; true when the limit came. The child is named by a descriptor of
// its own, so that a kill can never reach another process that took its id
// (by system call: the C library's header of these lacks C linkage).
bool KilledAtLimit(pid_t pid, double limitSeconds, std::chrono::steady_clock::time_point start)
{
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        throw std::runtime_error("cannot watch the child process");
    const auto deadline = start + std::chrono::duration<double>(limitSeconds);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ended{fd, POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&ended, 1, static_cast<int>(left.count())) : 0;
        if (ready > 0)
            break;
        if (ready == 0) {
            ::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
            timedOut = true;
            break;
        }
        if (errno != EINTR)
            break;
    }
    ::close(fd);
    return timedOut;
}

}  // namespace

ChildUsage RunChild(const std::vector<std::string>& command, const std::string& outPath, const std::string& errPath,
                    double limitSeconds)
{
    std::vector<std::string> text = command;
    std::vector<char*> argv;
    for (std::string& a : text)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + command[0]);

    ChildUsage result;
    if (limitSeconds > 0.0)
        result.timedOut = KilledAtLimit(pid, limitSeconds, start);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakKilobytes = usage.ru_maxrss;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace torv
