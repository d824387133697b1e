#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "tools/process/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

using Runner = std::function<ChildUsage(const std::vector<std::string>&, const std::string&, const std::string&,
                                        double)>;

// Both ways of starting a child: from this process, and from a spawner.
void ForBothRunners(const std::function<void(const Runner&)>& check)
{
    {
        SCOPED_TRACE("direct");
        check([](const auto& command, const auto& out, const auto& err, double limit) {
            return RunChild(command, out, err, limit);
        });
    }
    {
        SCOPED_TRACE("spawner");
        ChildSpawner spawner;
        check([&spawner](const auto& command, const auto& out, const auto& err, double limit) {
            return spawner.Run(command, out, err, limit);
        });
    }
}

// The bench tells a run its time limit ended from one that failed by
// itself: only the first is an unknown result.
TEST(ChildLimit, TellsARunTheLimitEndedFromOneThatEndedByItself)
{
    TempDir dir;
    const std::string out = (dir.Path() / "out").string();
    const std::string err = (dir.Path() / "err").string();
    struct Case {
        std::vector<std::string> command;
        double limit;
        bool timedOut;
        int exitStatus;
    } const cases[] = {
        {{"/bin/sleep", "30"}, 0.2, true, 128 + SIGKILL},
        {{"/bin/sh", "-c", "exit 3"}, 30.0, false, 3},
        {{"/bin/sh", "-c", "kill -KILL $$"}, 30.0, false, 128 + SIGKILL},
        {{"/bin/true"}, 0.0, false, 0},
    };
    ForBothRunners([&](const Runner& run) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.command.back());
            const ChildUsage usage = run(c.command, out, err, c.limit);
            EXPECT_EQ(usage.timedOut, c.timedOut);
            EXPECT_EQ(usage.exitStatus, c.exitStatus);
            EXPECT_LT(usage.seconds, 10.0);
        }
    });
}

// A child that cannot start is an error, not a run that failed, and the
// spawner serves the next run after it.
TEST(ChildLimit, AChildThatCannotStartThrows)
{
    TempDir dir;
    const std::string out = (dir.Path() / "out").string();
    const std::string err = (dir.Path() / "err").string();
    ForBothRunners([&](const Runner& run) {
        EXPECT_THROW(run({(dir.Path() / "no-such-program").string()}, out, err, 0.0), std::runtime_error);
        EXPECT_EQ(run({"/bin/sh", "-c", "echo said"}, out, err, 0.0).exitStatus, 0);
    });
}

// A child's peak is its own, not the size its parent has grown to: the
// bench holds its large tables while it runs the small ones.
TEST(ChildLimit, AChildsPeakMemoryIsNotItsParentsSize)
{
    TempDir dir;
    const std::string out = (dir.Path() / "out").string();
    const std::string err = (dir.Path() / "err").string();
    ChildSpawner spawner;
    constexpr std::size_t held = 200u << 20;
    std::vector<char> table(held);
    std::memset(table.data(), 1, table.size());
    const ChildUsage usage = spawner.Run({"/bin/true"}, out, err);
    EXPECT_EQ(usage.exitStatus, 0);
    EXPECT_GT(usage.peakKilobytes, 0);
    EXPECT_LT(usage.peakKilobytes, 32 * 1024) << "the parent holds " << (held >> 20) << " MB";
    EXPECT_EQ(table[held / 2], 1);
}

}  // namespace

}  // namespace torv
