/*
 * Connects the form to the runner and the stages. OnRun makes a request from the fields and hands
 * the whole run to RunTable, with FormSink carrying output back to the form. The separate stage
 * methods go through RunStage instead, which keeps one context and engine between calls, so they
 * have to be called in run order.
 */
#include <memory>
#include <utility>

#include "CTORV_SiView.h"
#include "core/search/ClassifyAndSearch.h"
#include "FormFields.h"
#include "core/reduce/OrderByCover.h"
#include "core/reduce/RedundantTerms.h"
#include "core/reduce/RepeatedFactors.h"
#include "core/report/ReportResults.h"
#include "core/run/Runner.h"
#include "core/reduce/SubsumedRowSets.h"

namespace torv {

class CTORV_SiView::FormSink final : public RunSink {
public:
    explicit FormSink(CTORV_SiView& view) : m_view(view) {}

    std::string& Status() override { return m_view.m_strStatus; }
    void Refresh() override { m_view.UpdateData(false); }
    void Message(const std::string& text) override { m_view.MessageBox(text); }
    void ResultLine(const std::string& line) override { m_view.ListAddString(ListId::Result, line); }
    void Working() override { m_view.m_host.RunWorking(); }
    void ProgressRange(int lower, int upper) override { m_view.ProgressSetRange(lower, upper); }
    void ProgressStep(int step) override { m_view.ProgressSetStep(step); }
    void ProgressPos(int pos) override { m_view.ProgressSetPos(pos); }
    std::int64_t CurrentTime() override { return m_view.m_host.CurrentTime(); }

private:
    CTORV_SiView& m_view;
};

// Lives from the first separate stage to the end of the view. Member order matters: run is built
// from request, source and sink, so they come first, and engine, made on run, is destroyed before
// it.
struct CTORV_SiView::StageRun {
    explicit StageRun(CTORV_SiView& view) : sink(view), run(view.m_work, request, source, sink) {}
    RunRequest request;
    TableSource source;
    FormSink sink;
    RunContext run;
    std::unique_ptr<RunEngine> engine;
    EngineKind kind = EngineKind::Fast;
};

CTORV_SiView::CTORV_SiView(WorkState& work, ViewHost& host) : m_work(work), m_host(host) {}

// Defaulted here because unique_ptr needs the complete StageRun to delete it, and the header only
// declares that type.
CTORV_SiView::~CTORV_SiView() = default;

RunRequest CTORV_SiView::FieldsRequest() const
{
    // The torv:: prefix is needed: inside the class the plain name finds this member, which takes
    // no arguments.
    RunRequest request = torv::FieldsRequest(m_strTarget, m_strMask, m_strValue);
    request.inverse = m_bInverse != 0;
    request.numbers = m_bNumbers != 0;
    request.engine = m_engineKind;
    return request;
}

void CTORV_SiView::OnRun()
{
    // Drops the previous outcome before the first refresh, so the host cannot meet an old result
    // beside a cleared form.
    m_lastRun = RunOutcome{};
    m_strStatus.clear();
    ListResetContent(ListId::Result);
    UpdateData(false);
    m_host.BeginWaitCursor();
    FormSink sink(*this);
    m_lastRun = RunTable(m_work, FieldsRequest(), Source(), sink, m_stop);
    m_host.EndWaitCursor();
}

// Refreshes the request and source in place, since run was built on these very objects, then calls
// the stage. Field changes between two stages therefore reach the later one.
template <typename Stage>
void CTORV_SiView::RunStage(Stage stage)
{
    if (!m_stages)
        m_stages = std::make_unique<StageRun>(*this);
    StageRun& s = *m_stages;
    s.request = FieldsRequest();
    s.source = Source();
    s.run.outcome = RunOutcome{};
    // The engine is kept between stages and rebuilt only when its kind changes; a new one starts
    // without anything the old one held in itself.
    if (!s.engine || s.kind != s.request.engine) {
        s.kind = s.request.engine;
        s.engine = MakeRunEngine(s.kind, s.run);
    }
    stage(s.run, *s.engine);
    // These three fields are replaced after each stage, even by empty ones; the rest of m_lastRun
    // stays as it was.
    m_lastRun.model = std::move(s.run.outcome.model);
    m_lastRun.filesWritten = std::move(s.run.outcome.filesWritten);
    m_lastRun.filesFault = std::move(s.run.outcome.filesFault);
}

bool CTORV_SiView::ValidateRunInputs()
{
    bool valid = false;
    // RunStage returns nothing, so the verdict comes out through the captured variable.
    RunStage([&valid](RunContext& run, RunEngine&) { valid = torv::ValidateRunInputs(run); });
    return valid;
}

void CTORV_SiView::ClassifyAndSearch()
{
    RunStage([](RunContext& run, RunEngine& engine) { torv::ClassifyAndSearch(run, engine); });
}

void CTORV_SiView::OrderByCover()
{
    RunStage([](RunContext& run, RunEngine& engine) { torv::OrderByCover(run, engine); });
}

void CTORV_SiView::RemoveSubsumedRowSets()
{
    RunStage([](RunContext& run, RunEngine& engine) { torv::RemoveSubsumedRowSets(run, engine); });
}

void CTORV_SiView::RemoveRepeatedFactors()
{
    RunStage([](RunContext& run, RunEngine& engine) { torv::RemoveRepeatedFactors(run, engine); });
}

void CTORV_SiView::EliminateRedundantTerms()
{
    RunStage([](RunContext& run, RunEngine& engine) { torv::EliminateRedundantTerms(run, engine); });
}

void CTORV_SiView::ReportResults()
{
    RunStage([](RunContext& run, RunEngine&) { torv::ReportResults(run); });
}

}  // namespace torv
