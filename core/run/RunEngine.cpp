/*
 * Opens a search for whichever engine runs: it turns the target hits into row classes, ends with a
 * message when all rows fall on one side, and otherwise sets the allowed non-target rows and the
 * progress range.
 */
#include "RunEngine.h"

#include "core/model/StateCodes.h"
#include "core/model/Texts.h"
#include "core/model/Tolerance.h"

namespace torv {

RunEngine::RunEngine(RunContext& run) : m_run(run), m_work(run.work), m_status(run.sink.Status()) {}

RunEngine::SearchStart RunEngine::StartSearch()
{
    WorkState& w = m_work;
    w.g_collisionCount = 0;
    w.g_termCount = 0;

    int targetCount = 0;
    for (int i = 0; i < w.g_rowCount; ++i) {
        // An inverse run takes the rows without the value as its targets: hits of 1, 0, 0 then
        // give two target rows.
        const bool isTarget = !m_run.request.inverse ? w.g_targetHit[i] == 1 : w.g_targetHit[i] == 0;
        w.g_rowClass[i] = isTarget ? kTargetRow : kNonTargetRow;
        if (isTarget)
            ++targetCount;
    }
    if (targetCount == 0) {
        Message(Texts::NoTargetRows());
        return {};
    }
    if (targetCount == w.g_rowCount) {
        Message(Texts::NoNonTargetRows());
        return {};
    }
    m_run.sink.Working();
    w.g_allowedNonTarget = AllowedNonTargetRows(m_run.request.tolerance, w.g_rowCount - targetCount);
    ProgressSetRange(1, targetCount);
    ProgressSetStep(5);
    return {targetCount, Texts::TargetRowsPrefix() + std::to_string(targetCount) + "." + Texts::ProcessingPrefix()};
}

}  // namespace torv
