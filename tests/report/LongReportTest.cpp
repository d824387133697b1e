#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ReportFixture.h"
#include "core/engine/Workers.h"
#include "core/report/ReportResults.h"
#include "core/report/ResultLines.h"
#include "core/view/FormFields.h"

namespace torv {

namespace {

// The jobs taken last first, as threads may take them.
void ReversedChunks(int count, const std::function<void(int)>& work)
{
    for (int i = count; i-- > 0;)
        work(i);
}

struct Report {
    std::string torv, ranks, conditions;
    std::vector<std::string> list;
    std::vector<Term> terms;
};

// A report of 700 terms, some removed, some redundant, with their row
// lists: long enough that its files are made in parts on the pool, and
// RImp.txt in several blocks.
Report LongReport(ReportFixture& f, const ChunkRunner& runChunks)
{
    constexpr int kTerms = 700;
    WorkState& w = *f.t.work;
    w.g_sortedTerms.clear();
    w.g_sortedModels.clear();
    w.g_sortedCover.clear();
    w.g_sortedRows.clear();
    w.g_keepFlags.clear();
    for (int i = 0; i < kTerms; ++i) {
        const std::string low = std::to_string(i) + ".";
        w.g_sortedTerms.push_back("( " + low + " < X1 < " + std::to_string(i + 2) + ". )  &");
        Term model =
            ReportFixture::WithFactors({{1, double(i), false, double(i + 2), false}, {3, -0.5, true, 0.25 * i, i % 2 == 0}});
        model.rank = static_cast<unsigned>(kTerms - i);
        w.g_sortedModels.push_back(model);
        w.g_sortedCover.push_back(model.rank);
        w.g_sortedRows.push_back(i % 97 == 5 ? "000" : std::to_string(i + 1) + ".;" + std::to_string(i + 3) + ".;");
        w.g_keepFlags.push_back(i % 31 == 7 ? 0 : 1);
    }
    TempDir out;
    const CTORV_SiView& view = f.t.view;
    RunRequest request = FieldsRequest(view.m_strTarget, view.m_strMask, view.m_strValue);
    request.numbers = true;
    request.outputDir = out.Path().string();
    const TableSource source{view.m_tablePath, view.m_strPathName, view.m_strFileName};
    RunSink sink;
    RunContext run(*f.t.work, request, source, sink);
    ReportResults(run, runChunks);
    EXPECT_TRUE(run.outcome.AllFilesWritten());
    return {ReadBytes(out.Path() / "Torv.txt"), ReadBytes(out.Path() / "ZnW.txt"), ReadBytes(out.Path() / "RImp.txt"),
            sink.KeptResultList(), run.outcome.model->terms};
}

// Made in parts, in any order, a long report writes and shows what it does
// made on one thread; its ZnW.txt and RImp.txt hold every reported term in
// order, the edges of the blocks included.
TEST(LongReport, IsTheSameMadeInPartsAsOnOneThread)
{
    ReportFixture f;
    const Report alone = LongReport(f, {});
    ASSERT_GT(alone.terms.size(), 600u);
    std::string ranks;
    std::string conditions;
    for (const Term& term : alone.terms) {
        ranks += RankLine(static_cast<unsigned>(term.number), term.rank) + "\n";
        conditions += ConditionLines(static_cast<unsigned>(term.number), term.TextFactors());
    }
    const auto crlf = [](const std::string& text) {
        std::string bytes;
        for (const char c : text)
            bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return bytes;
    };
    EXPECT_EQ(alone.ranks, crlf(ranks));
    EXPECT_EQ(alone.conditions, crlf(conditions));
    // Every reported term once, numbered in order, in the list and in
    // Torv.txt alike, across the edges of the blocks.
    unsigned number = 0;
    std::size_t at = 0;
    for (const std::string& line : alone.list) {
        if (line.find("  M= ") == std::string::npos)
            continue;
        ASSERT_EQ(line.substr(0, line.find("  M= ")), std::to_string(++number) + ".");
        at = alone.torv.find("\r\n" + line + "\r\n", at);
        ASSERT_NE(at, std::string::npos) << line;
    }
    EXPECT_EQ(number, alone.terms.size());
    for (const ChunkRunner& runner : {ChunkRunner(ReversedChunks), ChunkRunner(ParallelFor)}) {
        const Report parts = LongReport(f, runner);
        EXPECT_EQ(parts.torv, alone.torv);
        EXPECT_EQ(parts.ranks, alone.ranks);
        EXPECT_EQ(parts.conditions, alone.conditions);
        EXPECT_EQ(parts.list, alone.list);
    }
}

}  // namespace

}  // namespace torv
