#include <new>
#include <utility>
#include <stdexcept>

#include "CTORV_SiView.h"
#include "FormatNumber.h"
#include "NumberRules.h"
#include "StateCodes.h"
#include "Texts.h"

namespace torv {

namespace {

// The field tokens of a target or mask field, each read as atoi reads the
// text after its first character, minus one: the column index it names.
std::vector<int> TokenColumns(const std::string& field)
{
    std::vector<int> columns;
    ForEachPiece(field, [&columns](std::string_view token) { columns.push_back(LeadingInteger(token.substr(1)) - 1); });
    return columns;
}

}  // namespace

void CTORV_SiView::ApplySettings(const RunSettings& settings)
{
    m_strTarget = settings.target;
    m_strMask = settings.mask;
    m_strValue = settings.value;
    m_bInverse = settings.inverse ? 1 : 0;
    m_bNumbers = settings.numbers ? 1 : 0;
    m_tolerance = settings.tolerance;
    m_outputDir = settings.outputDir;
    m_writeFiles = settings.writeFiles;
    SetEngine(settings.engine);
}

const RunOutcome& CTORV_SiView::Run(const RunSettings& settings)
{
    ApplySettings(settings);
    OnRun();
    // No window shows the list: it moves into the outcome instead of being
    // copied, which a long list with its rows would make dear.
    m_lastRun.resultList = std::move(m_listResult);
    m_listResult.clear();
    return m_lastRun;
}

namespace {

// The outcome takes the status the run left, however it ends.
struct OutcomeTakenOnExit {
    RunOutcome& outcome;
    bool& running;
    const ViewState& view;
    ~OutcomeTakenOnExit()
    {
        outcome.status = view.m_strStatus;
        running = false;
    }
};

}  // namespace

void CTORV_SiView::OnRun()
{
    m_lastRun = RunOutcome{};
    m_running = true;
    const OutcomeTakenOnExit taken{m_lastRun, m_running, *this};
    m_strStatus.clear();
    ListResetContent(ListId::Result);
    UpdateData(false);
    m_host.BeginWaitCursor();
    m_lastRun.end = RunEnd::Failed;
    const std::int64_t start = m_host.CurrentTime();

    std::string failure;
    try {
        if (!ValidateRunInputs()) {
            m_lastRun.end = RunEnd::Refused;
            m_host.EndWaitCursor();
            return;
        }
        ClassifyAndSearch();
        OrderByCover();
        RemoveSubsumedRowSets();
        RemoveRepeatedFactors();
        EliminateRedundantTerms();
        ReportResults();
    } catch (const std::bad_alloc&) {
        failure = Texts::OutOfMemory();
    } catch (const std::exception& error) {
        failure = *error.what() ? std::string(error.what()) : Texts::NoErrorMessage();
    }
    if (!failure.empty()) {
        MessageBox(failure);
        m_host.EndWaitCursor();
        return;
    }
    m_lastRun.end = RunEnd::Reported;

    const std::int64_t end = m_host.CurrentTime();
    m_strStatus += Texts::DurationPrefix() + FormatNumber(static_cast<double>(end - start), 32) + Texts::DurationSuffix();
    ProgressSetPos(0);
    UpdateData(false);
    m_host.EndWaitCursor();
}

bool CTORV_SiView::ValidateRunInputs()
{
    WorkState& w = m_work;
    FillCodes(w.g_colState, w.g_colCount, kColumnSearched);
    // A token that names no column of the table is passed over.
    const auto nameColumn = [&w](int col) { return col >= 0 && col < w.g_colCount; };
    w.g_maskCols.clear();
    if (!m_strMask.empty())
        for (int col : TokenColumns(m_strMask))
            if (nameColumn(col)) {
                w.g_colState[col] = kColumnLeftOut;
                w.g_maskCols.push_back(col);
            }

    w.g_targetColCount = 0;
    if (m_strTarget.empty()) {
        MessageBox(Texts::NoTarget());
        return false;
    }
    const std::vector<int> targets = TokenColumns(m_strTarget);
    for (int col : targets) {
        if (w.g_targetColCount < kMaxCols)
            w.g_targetCols[w.g_targetColCount] = col;
        ++w.g_targetColCount;
        if (nameColumn(col))
            w.g_colState[col] = kColumnLeftOut;
    }
    if (w.g_targetColCount > 1) {
        MessageBox(Texts::OnlyOneTarget());
        return false;
    }
    // Separators only, or a token that names no column: there is no target.
    if (w.g_targetColCount == 0 || !nameColumn(w.g_targetCols[0])) {
        MessageBox(Texts::NoTarget());
        return false;
    }
    if (m_strValue.empty()) {
        MessageBox(Texts::NoTargetValue());
        return false;
    }
    w.g_targetValue = LeadingNumber(m_strValue);
    const int target = w.g_targetCols[0];
    for (int row = 0; row < w.g_rowCount; ++row)
        w.g_targetHit[row] = w.g_table[row][target] == w.g_targetValue ? 1 : 0;
    return true;
}

}  // namespace torv
