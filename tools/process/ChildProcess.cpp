/*
 * Starts a program with its output sent to files, waits for it with an optional time limit, and
 * reports its status, wall time and peak memory. The work is done by SpawnAndWait, which runs
 * either in the calling process or in a forked helper. With a helper, Run writes the request to a
 * socket pair, Serve reads it in the same order, runs it and writes back an error text and a
 * ChildUsage. Both ends must therefore change together. The one shared helper is guarded by a
 * mutex, and it exits when its parent's socket end closes.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <type_traits>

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
        // Rounded up, because a remainder of 0.4 ms cut to 0 would count as the limit reached and
        // kill the child early.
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
        // A signal handler merely interrupted the poll; the next round works out the time left
        // from the fixed deadline, so interruptions do not lengthen the limit.
        if (errno != EINTR)
            break;
    }
    ::close(fd);
    return timedOut;
}

ChildUsage SpawnAndWait(const std::vector<std::string>& command, const std::string& outPath,
                        const std::string& errPath, double limitSeconds)
{
    // posix_spawn takes pointers to mutable characters, so argv points into this copy, which must
    // stay unchanged until the spawn is done.
    std::vector<std::string> text = command;
    std::vector<char*> argv;
    for (std::string& a : text)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Taken before the spawn, so both the limit and the reported wall time include starting the
    // program.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // There is no search through PATH here: command[0] has to be a path to the program.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + command[0]);

    ChildUsage result;
    if (limitSeconds > 0.0)
        result.timedOut = KilledAtLimit(pid, limitSeconds, start);
    int status = 0;
    rusage usage{};
    // Polling the descriptor does not reap the child, so its status and usage are still there to
    // collect, for this child alone.
    wait4(pid, &status, 0, &usage);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakKilobytes = usage.ru_maxrss;
    // An exit code of 3 stays 3, while an end by SIGKILL, signal 9, gives 137.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// The messages between the parent and the spawner: plain bytes over a
// stream socket, both ends being the same program.
bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // send may take just part of the bytes, hence the loop; MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the process.
        const ssize_t written = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadAll(int fd, void* data, std::size_t size)
{
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the other end has closed, so a value cut off midway fails too.
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

template <typename T>
bool WriteValue(int fd, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return WriteAll(fd, &value, sizeof value);
}

template <typename T>
bool ReadValue(int fd, T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return ReadAll(fd, &value, sizeof value);
}

// The length goes first as eight bytes, since a stream keeps no message borders: "ab" is sent as 2
// and then two bytes, an empty text as just 0.
bool WriteText(int fd, const std::string& text)
{
    return WriteValue(fd, static_cast<std::uint64_t>(text.size())) && WriteAll(fd, text.data(), text.size());
}

bool ReadText(int fd, std::string& text)
{
    std::uint64_t size = 0;
    if (!ReadValue(fd, size))
        return false;
    text.resize(size);
    return ReadAll(fd, text.data(), text.size());
}

// The spawner's life: one run per request until the parent closes its end.
[[noreturn]] void Serve(int fd)
{
    for (;;) {
        std::uint64_t count = 0;
        // _exit skips the exit handlers and the stdio buffers copied from the parent by the fork,
        // which would otherwise run or be flushed twice.
        if (!ReadValue(fd, count))
            ::_exit(0);
        std::vector<std::string> command(count);
        for (std::string& word : command)
            if (!ReadText(fd, word))
                ::_exit(0);
        std::string outPath;
        std::string errPath;
        double limitSeconds = 0.0;
        if (!ReadText(fd, outPath) || !ReadText(fd, errPath) || !ReadValue(fd, limitSeconds))
            ::_exit(0);
        ChildUsage usage;
        std::string error;
        try {
            usage = SpawnAndWait(command, outPath, errPath, limitSeconds);
        } catch (const std::exception& e) {
            error = e.what();
        }
        // Both parts are sent even after a failure, so the reply has one fixed shape; an empty
        // error text means success.
        if (!WriteText(fd, error) || !WriteValue(fd, usage))
            ::_exit(0);
    }
}

std::unique_ptr<ChildSpawner>& TheSpawner()
{
    static std::unique_ptr<ChildSpawner> spawner;
    return spawner;
}

std::mutex& SpawnerLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace

ChildSpawner::ChildSpawner()
{
    int ends[2];
    // Close-on-exec keeps both ends out of started programs; an inherited copy of the parent's end
    // would hide its closing from the spawner.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("cannot start the child spawner");
    pid_ = ::fork();
    if (pid_ < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        throw std::runtime_error("cannot start the child spawner");
    }
    if (pid_ == 0) {
        ::close(ends[0]);
        Serve(ends[1]);
    }
    ::close(ends[1]);
    socket_ = ends[0];
}

// The socket must close before the wait, as that end of stream is what makes Serve exit.
ChildSpawner::~ChildSpawner()
{
    ::close(socket_);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

ChildUsage ChildSpawner::Run(const std::vector<std::string>& command, const std::string& outPath,
                             const std::string& errPath, double limitSeconds)
{
    bool sent = WriteValue(socket_, static_cast<std::uint64_t>(command.size()));
    for (const std::string& word : command)
        sent = sent && WriteText(socket_, word);
    sent = sent && WriteText(socket_, outPath) && WriteText(socket_, errPath) && WriteValue(socket_, limitSeconds);
    std::string error;
    ChildUsage usage;
    if (!sent || !ReadText(socket_, error) || !ReadValue(socket_, usage))
        throw std::runtime_error("the child spawner has ended");
    if (!error.empty())
        throw std::runtime_error(error);
    return usage;
}

ChildUsage RunChild(const std::vector<std::string>& command, const std::string& outPath, const std::string& errPath,
                    double limitSeconds)
{
    // Held for the whole exchange, because replies carry no identifier and two callers on one
    // socket would mix their messages. Direct runs share nothing and release it first, so they can
    // overlap.
    std::unique_lock lock(SpawnerLock());
    if (ChildSpawner* spawner = TheSpawner().get())
        return spawner->Run(command, outPath, errPath, limitSeconds);
    lock.unlock();
    return SpawnAndWait(command, outPath, errPath, limitSeconds);
}

void StartChildSpawner()
{
    const std::lock_guard lock(SpawnerLock());
    if (!TheSpawner())
        TheSpawner() = std::make_unique<ChildSpawner>();
}

}  // namespace torv
