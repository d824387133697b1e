// A run asked to stop ends before its report on either engine: no file
// written, no model, the status saying so; a request never made changes
// nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/run/OpenedTable.h"
#include "core/run/Runner.h"
#include "core/model/Texts.h"
#include "tests/support/Engines.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

// Asks the stop at its stopAt-th refresh (counted from 1; 0 never).
class StoppingSink : public RunSink {
public:
    StoppingSink(StopRequest& stop, int stopAt) : m_stop(stop), m_stopAt(stopAt) {}
    void Refresh() override
    {
        if (++refreshes == m_stopAt)
            m_stop.Request();
    }
    int refreshes = 0;

private:
    StopRequest& m_stop;
    int m_stopAt;
};

struct Case {
    EngineKind engine;
    int stopAt;  // -1: asked before the run
};

void PrintTo(const Case& c, std::ostream* os) { *os << EngineName(c.engine) << ", stop at refresh " << c.stopAt; }

class StopRequestTest : public testing::TestWithParam<Case> {
protected:
    RunOutcome Run(StopRequest& stop, int stopAt)
    {
        // Twelve target rows among twelve others, each a term of its own.
        std::string rows;
        for (int r = 0; r < 24; ++r)
            rows += std::to_string(r) + ' ' + std::to_string((r * 7) % 24) + ' ' + std::to_string(r % 2) + '\n';
        const std::string path = dir.Write("t.txt", rows).string();
        OpenTableFile(work, path, path, false);
        RunRequest request;
        request.targetColumns = {2};
        request.engine = GetParam().engine;
        StoppingSink sink(stop, stopAt);
        const TableSource source{path, path, "t.txt"};
        return RunTable(work, request, source, sink, &stop);
    }

    TempDir dir;
    WorkState work;
};

TEST_P(StopRequestTest, EndsBeforeTheReportAndWritesNoFile)
{
    StopRequest stop;
    if (GetParam().stopAt < 0)
        stop.Request();
    const RunOutcome outcome = Run(stop, GetParam().stopAt);
    EXPECT_EQ(outcome.end, RunEnd::Stopped);
    EXPECT_EQ(outcome.status, Texts::RunStopped());
    EXPECT_FALSE(outcome.model.has_value());
    EXPECT_TRUE(outcome.filesWritten.empty());
    EXPECT_TRUE(outcome.messages.empty());
    for (const char* file : {"Torv.txt", "ZnW.txt", "RImp.txt"})
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / file)) << file;
}

TEST_P(StopRequestTest, ARequestNeverMadeChangesNothing)
{
    StopRequest stop;
    const RunOutcome outcome = Run(stop, 0);
    EXPECT_EQ(outcome.end, RunEnd::Reported);
    ASSERT_TRUE(outcome.model.has_value());
    EXPECT_EQ(outcome.model->terms.empty(), false);
    EXPECT_TRUE(outcome.AllFilesWritten());
}

INSTANTIATE_TEST_SUITE_P(Engines, StopRequestTest,
                         testing::Values(Case{EngineKind::Plain, -1}, Case{EngineKind::Fast, -1}, Case{EngineKind::Plain, 1},
                                         Case{EngineKind::Fast, 1}, Case{EngineKind::Plain, 3}, Case{EngineKind::Fast, 3}));

}  // namespace

}  // namespace torv
