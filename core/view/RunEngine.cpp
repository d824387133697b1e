/*
 * Holds what the engines share: the start of a search, the calls passed on to the view, and the
 * choice of engine. StartSearch splits the rows into two classes and has to leave both non-empty
 * for a search to go on.
 */
#include "RunEngine.h"

#include "CTORV_SiView.h"
#include "StateCodes.h"
#include "Texts.h"
#include "Tolerance.h"

namespace torv {

RunEngine::RunEngine(CTORV_SiView& view) : m_view(view), m_work(view.Work()), m_strStatus(view.m_strStatus) {}

RunEngine::SearchStart RunEngine::StartSearch()
{
    WorkState& w = m_work;
    // Reset before the checks, so a refused search leaves no terms or collisions from an earlier
    // run.
    w.g_collisionCount = 0;
    w.g_termCount = 0;

    int targetCount = 0;
    for (int i = 0; i < w.g_rowCount; ++i) {
        // With 3 hits in 10 rows there are 3 target rows, or 7 when inverse is set.
        const bool isTarget = m_view.m_bInverse == 0 ? w.g_targetHit[i] == 1 : w.g_targetHit[i] == 0;
        w.g_rowClass[i] = isTarget ? kTargetRow : kNonTargetRow;
        if (isTarget)
            ++targetCount;
    }
    if (targetCount == 0) {
        MessageBox(Texts::NoTargetRows());
        // The empty result has targetCount 0, which tells the caller to stop.
        return {};
    }
    if (targetCount == w.g_rowCount) {
        MessageBox(Texts::NoNonTargetRows());
        return {};
    }
    // The tolerance is applied to the non-target rows, at least one of which exists after the
    // checks above.
    w.g_allowedNonTarget = AllowedNonTargetRows(m_view.m_tolerance, w.g_rowCount - targetCount);
    ProgressSetRange(1, targetCount);
    ProgressSetStep(5);
    return {targetCount, Texts::TargetRowsPrefix() + std::to_string(targetCount) + "." + Texts::ProcessingPrefix()};
}

void RunEngine::ProgressSetRange(int lower, int upper) { m_view.ProgressSetRange(lower, upper); }
void RunEngine::ProgressSetStep(int step) { m_view.ProgressSetStep(step); }
void RunEngine::ProgressSetPos(int pos) { m_view.ProgressSetPos(pos); }
void RunEngine::UpdateData(bool saveAndValidate) { m_view.UpdateData(saveAndValidate); }
void RunEngine::MessageBox(const std::string& text) { m_view.MessageBox(text); }

std::unique_ptr<RunEngine> MakeRunEngine(EngineKind kind, CTORV_SiView& view)
{
    if (kind == EngineKind::Plain)
        return std::make_unique<PlainEngine>(view);
    return std::make_unique<FastEngine>(view);
}

}  // namespace torv
