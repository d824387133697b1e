#include <string>

#include "CTORV_SiView.h"
#include "Texts.h"
#include "Tolerance.h"

namespace torv {

// The fast engine gives the same results; the plain stage below is its reference.
void CTORV_SiView::ClassifyAndSearch()
{
    // A run broken off by an error may have left terms of its own behind.
    m_work.g_terms.clear();
    m_work.g_termRows.clear();
    m_work.g_termCover.clear();
    m_engine == Engine::Fast ? FastClassifyAndSearch() : PlainClassifyAndSearch();
}

int CTORV_SiView::ClassifyRows()
{
    WorkState& w = m_work;
    w.g_collisionCount = 0;
    w.g_termCount = 0;

    int targetCount = 0;
    for (int i = 0; i < w.g_rowCount; ++i) {
        const bool isTarget = m_bInverse == 0 ? w.g_targetHit[i] == 1 : w.g_targetHit[i] == 0;
        w.g_rowClass[i] = isTarget ? 2 : -1;
        if (isTarget)
            ++targetCount;
    }
    if (targetCount == 0) {
        MessageBox(Texts::NoTargetRows());
        return 0;
    }
    if (targetCount == w.g_rowCount) {
        MessageBox(Texts::NoNonTargetRows());
        return 0;
    }
    w.g_allowedNonTarget = AllowedNonTargetRows(m_tolerance, w.g_rowCount - targetCount);
    return targetCount;
}

std::string CTORV_SiView::SearchStatusPrefix(int targetCount)
{
    return Texts::TargetRowsPrefix() + std::to_string(targetCount) + "." + Texts::ProcessingPrefix();
}

void CTORV_SiView::PlainClassifyAndSearch()
{
    WorkState& w = m_work;
    const int targetCount = ClassifyRows();
    if (targetCount == 0)
        return;
    const std::string statusPrefix = SearchStatusPrefix(targetCount);
    ProgressSetRange(1, targetCount);
    ProgressSetStep(5);
    int processed = 0;

    for (int i = 0; i < w.g_rowCount; ++i) {
        if (w.g_rowClass[i] != 2)
            continue;
        FillCodes(w.g_rowInFactor, w.g_rowCount, -1);
        FillCodes(w.g_rowCovered, w.g_rowCount, -1);
        FillCodes(w.g_rowExcluded, w.g_rowCount, -1);
        w.g_moreToExclude = 0;

        const int collides = MatchesNonTargetRow(i);
        if (collides == 1)
            ++w.g_collisionCount;
        if (w.g_collisionCount == targetCount) {
            // The file's lines are kept: nothing was searched.
            MessageBox(Texts::AllTargetRowsCollide());
            return;
        }
        if (collides == 1)
            continue;

        ++processed;
        m_strStatus = statusPrefix + std::to_string(processed);
        ProgressSetPos(processed);
        UpdateData(false);

        FillCodes(w.g_colBlocked, w.g_colCount, -1);
        w.g_chosenCol = -1;
        w.g_termText.clear();
        FindNeighbourBounds(i);
        SelectFactor(i);
        while (w.g_moreToExclude == 1 && !TermWithinTolerance()) {
            // The column just chosen stays blocked, so the next pass picks another one.
            for (int col = 0; col < w.g_colCount; ++col)
                if (col != w.g_chosenCol)
                    w.g_colBlocked[col] = -1;
            w.g_chosenCol = -1;
            FindNeighbourBounds(i);
            SelectFactor(i);
        }
        BuildCoveredRows();

        w.g_terms.push_back(w.g_termText);
        w.g_termCover.push_back(static_cast<unsigned>(w.g_coverCount));
        w.g_termRows.push_back(w.g_rowListText);
        ++w.g_termCount;
    }
    w.g_fileLines.clear();
}

// Asked while some non-target row is still inside the term, so an exact
// term is never within.
bool CTORV_SiView::TermWithinTolerance() const
{
    const WorkState& w = m_work;
    if (w.g_allowedNonTarget == 0)
        return false;
    int remaining = 0;
    for (int r = 0; r < w.g_rowCount; ++r)
        if (w.g_rowClass[r] != 2 && w.g_rowExcluded[r] == -1)
            ++remaining;
    return remaining <= w.g_allowedNonTarget;
}

int CTORV_SiView::MatchesNonTargetRow(int targetRow)
{
    const WorkState& w = m_work;
    for (int i = 0; i < w.g_rowCount; ++i) {
        if (w.g_rowClass[i] == 2)
            continue;
        int activeCols = 0;
        int equalCols = 0;
        for (int col = 0; col < w.g_colCount; ++col) {
            if (w.g_colState[col] != -1)
                continue;
            ++activeCols;
            if (w.g_table[targetRow][col] == w.g_table[i][col])
                ++equalCols;
        }
        if (equalCols == activeCols)
            return 1;
    }
    return 0;
}

}  // namespace torv
