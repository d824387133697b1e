#include <gtest/gtest.h>

#include <csignal>

#include "tools/process/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.back());
        const ChildUsage usage = RunChild(c.command, out, err, c.limit);
        EXPECT_EQ(usage.timedOut, c.timedOut);
        EXPECT_EQ(usage.exitStatus, c.exitStatus);
        EXPECT_LT(usage.seconds, 10.0);
    }
}

}  // namespace

}  // namespace torv
