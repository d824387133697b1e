#include <string>

#include "ClassifyAndSearch.h"
#include "PlainEngine.h"
#include "core/model/StateCodes.h"
#include "core/model/Texts.h"

namespace torv {

// The fast engine gives the same results; the plain stage is its reference.
void ClassifyAndSearch(RunContext& run, RunEngine& engine)
{
    // A run broken off by an error may have left terms of its own behind.
    WorkState& w = run.work;
    w.g_terms.clear();
    w.g_termRows.clear();
    w.g_termCover.clear();
    w.g_termModels.clear();
    engine.ClassifyAndSearch();
}

void PlainEngine::ClassifyAndSearch()
{
    WorkState& w = m_work;
    const auto [targetCount, statusPrefix] = StartSearch();
    if (targetCount == 0)
        return;
    int processed = 0;

    for (int i = 0; i < w.g_rowCount; ++i) {
        if (w.g_rowClass[i] != kTargetRow)
            continue;
        FillCodes(w.g_rowInFactor, w.g_rowCount, kUnmarked);
        FillCodes(w.g_rowCovered, w.g_rowCount, kUnmarked);
        FillCodes(w.g_rowExcluded, w.g_rowCount, kUnmarked);
        w.g_moreToExclude = 0;

        const bool collides = MatchesNonTargetRow(w, i);
        if (collides)
            ++w.g_collisionCount;
        if (w.g_collisionCount == targetCount) {
            // The file's lines are kept: nothing was searched.
            Message(Texts::AllTargetRowsCollide());
            return;
        }
        if (collides)
            continue;

        ++processed;
        m_status = statusPrefix + std::to_string(processed);
        ProgressSetPos(processed);
        Refresh();
        StopIfRequested();

        FillCodes(w.g_colBlocked, w.g_colCount, kUnmarked);
        w.g_chosenCol = -1;
        w.g_termText.clear();
        w.g_termModel.factors.clear();
        FindNeighbourBounds(w, i);
        SelectFactor(w, i);
        while (w.g_moreToExclude == 1 && !TermWithinTolerance()) {
            // The column just chosen stays blocked, so the next pass picks another one.
            for (int col = 0; col < w.g_colCount; ++col)
                if (col != w.g_chosenCol)
                    w.g_colBlocked[col] = kUnmarked;
            w.g_chosenCol = -1;
            FindNeighbourBounds(w, i);
            SelectFactor(w, i);
        }
        BuildCoveredRows(w);

        w.g_terms.push_back(w.g_termText);
        w.g_termCover.push_back(static_cast<unsigned>(w.g_coverCount));
        w.g_termRows.push_back(w.g_rowListText);
        w.g_termModels.push_back(w.g_termModel);
        ++w.g_termCount;
    }
    w.g_fileLines.clear();
}

// Asked while some non-target row is still inside the term, so an exact
// term is never within.
bool PlainEngine::TermWithinTolerance() const
{
    const WorkState& w = m_work;
    if (w.g_allowedNonTarget == 0)
        return false;
    int remaining = 0;
    for (int r = 0; r < w.g_rowCount; ++r)
        if (w.g_rowClass[r] != kTargetRow && w.g_rowExcluded[r] == kUnmarked)
            ++remaining;
    return remaining <= w.g_allowedNonTarget;
}

bool MatchesNonTargetRow(const WorkState& w, int targetRow)
{
    for (int i = 0; i < w.g_rowCount; ++i) {
        if (w.g_rowClass[i] == kTargetRow)
            continue;
        int activeCols = 0;
        int equalCols = 0;
        for (int col = 0; col < w.g_colCount; ++col) {
            if (w.g_colState[col] != kColumnSearched)
                continue;
            ++activeCols;
            if (w.g_table[targetRow][col] == w.g_table[i][col])
                ++equalCols;
        }
        if (equalCols == activeCols)
            return true;
    }
    return false;
}

}  // namespace torv
