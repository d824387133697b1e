#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "core/engine/Workers.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeRun.h"

namespace torv {

namespace {

// The CPUs this thread may run on, restored when the object goes.
class AffinityScope {
public:
    AffinityScope() { sched_getaffinity(0, sizeof m_saved, &m_saved); }
    ~AffinityScope() { sched_setaffinity(0, sizeof m_saved, &m_saved); }
    const cpu_set_t& Saved() const { return m_saved; }

private:
    cpu_set_t m_saved;
};

TEST(WorkerThreads, TheWorkerCountIsTheCpusTheProcessMayRunOn)
{
    const AffinityScope scope;
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &scope.Saved()))
            allowed.push_back(cpu);
    EXPECT_EQ(WorkerCount(), allowed.size());
    for (std::size_t take = 1; take <= std::min<std::size_t>(2, allowed.size()); ++take) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (std::size_t i = 0; i < take; ++i)
            CPU_SET(allowed[i], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(WorkerCount(), take);
    }
}

// Lets the first `allowed` thread starts succeed and fails the others as
// a process at its thread limit does; restores the default when it goes.
class FailingStarts {
public:
    explicit FailingStarts(int allowed)
    {
        SetThreadStarter([this, allowed](const std::function<void()>& body) {
            if (attempts++ >= allowed)
                throw std::system_error(EAGAIN, std::generic_category(), "Resource temporarily unavailable");
            return std::jthread(body);
        });
    }
    ~FailingStarts() { SetThreadStarter({}); }
    int attempts = 0;
};

// What a user compares: the files and the model (the events differ only in
// repeated positions, which the differential tests cover).
std::string Outcome(const WholeRun& run) { return run.torv + '\0' + run.znw + '\0' + run.rimp + '\0' + (run.outcome.model ? ModelText(*run.outcome.model) : std::string("(no model)")); }

std::string RunOn(const std::filesystem::path& table, EngineKind engine)
{
    static WorkState work;
    RunSettings settings;
    settings.target = "X60.;";
    settings.numbers = true;
    settings.engine = engine;
    return Outcome(RunOnFile(work, table, table.parent_path() / "out", settings));
}

// Large enough that the index sorts its columns and the terms are built
// on threads.
std::string WideTable()
{
    std::mt19937 rng(14);
    std::string text;
    for (int row = 0; row < 1800; ++row) {
        for (int col = 0; col < 59; ++col)
            text += std::to_string(rng() % 6) + " ";
        text += rng() % 2 ? "1\n" : "0\n";
    }
    return text;
}

// The threads of this process, the test's own among them.
int ProcessThreads()
{
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                          std::filesystem::directory_iterator{}));
}

TEST(WorkerThreads, NestedWorkRunsEveryCallOnOnePoolThatDoesNotGrow)
{
    const int before = ProcessThreads();
    constexpr int kOuter = 40;
    constexpr int kInner = 300;
    std::vector<std::atomic<int>> calls(kOuter * kInner);
    for (int round = 0; round < 20; ++round)
        ParallelFor(kOuter, [&](int outer) {
            ParallelFor(kInner, [&](int inner) { ++calls[outer * kInner + inner]; });
        });
    for (const std::atomic<int>& c : calls)
        ASSERT_EQ(c.load(), 20);
    // One fewer than the CPUs at most, however much work was lent, nested
    // or not, and however often.
    EXPECT_LE(ProcessThreads() - before, static_cast<int>(WorkerCount()) - 1);
}

TEST(WorkerThreads, TheFirstFailureComesBackOnceTheOtherCallsHaveEnded)
{
    std::atomic<int> running{0};
    std::atomic<int> overlapAfterThrow{0};
    const auto work = [&](int i) {
        ++running;
        if (i == 7) {
            --running;
            throw std::runtime_error("seven");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        --running;
    };
    try {
        ParallelFor(64, work);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        overlapAfterThrow = running.load();
        EXPECT_STREQ(e.what(), "seven");
    }
    EXPECT_EQ(overlapAfterThrow.load(), 0) << "calls still running when the failure came back";
}

TEST(WorkerThreads, ARunGoesOnWithTheThreadsThatCouldBeStarted)
{
    if (WorkerCount() < 2)
        GTEST_SKIP() << "one CPU: the engine starts no threads";
    const TempDir dir;
    const auto table = dir.Write("table.txt", WideTable());
    const std::string plain = RunOn(table, EngineKind::Plain);
    for (const int allowed : {0, 1, 3}) {
        // The pool never asks for more than one thread fewer than the CPUs.
        if (allowed >= static_cast<int>(WorkerCount()) - 1)
            continue;
        int attempts = 0;
        std::string fast;
        {
            FailingStarts starts(allowed);
            fast = RunOn(table, EngineKind::Fast);
            attempts = starts.attempts;
        }
        EXPECT_GT(attempts, allowed) << "no start failed with " << allowed << " allowed";
        EXPECT_EQ(fast, plain) << allowed << " threads allowed";
    }
}

}  // namespace

}  // namespace torv
