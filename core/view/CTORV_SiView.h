#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ViewHost.h"
#include "ViewState.h"
#include "WorkState.h"

namespace torv {

// The main form view: it holds the form state, reaches the working state and
// performs every command and stage of the program. It knows no window
// library; the window operations go through its host.
class CTORV_SiView : public ViewState {
public:
    CTORV_SiView(WorkState& work, CViewHost& host);

    // Commands and form events.
    void OnInitialUpdate();
    void OnOpenTable();
    void OnCloseTable();
    void OnRun();
    void OnSelchangeVariables(int selectedLine);
    void OnClear();
    void OnInverse();
    void OnNumbers();
    void OnChangeTargetOrMask();
    void OnChangeValue();
    void OnChangeStatus();
    void OnHelpTopics();

    // Input check and the stages of a run, in their order.
    bool ValidateRunInputs();
    void ClassifyAndSearch();
    void OrderByCover();
    void RemoveSubsumedRowSets();
    void RemoveRepeatedFactors();
    void EliminateRedundantTerms();
    void ReportResults();

    // The steps the stages are made of.
    int MatchesNonTargetRow(int targetRow);
    void FindNeighbourBounds(int targetRow);
    void SelectFactor(int targetRow);
    void BuildCoveredRows();
    int IsRowSetContained();

    // Set by the batch command: the result files go to this directory
    // instead of beside the table; every text stays as without it.
    std::optional<std::string> m_outputDir;

    // The share of the non-target rows a term may keep inside (0 <= T < 1):
    // the passes of a term stop once no more of them remain. 0 gives the
    // exact terms.
    double m_tolerance = 0.0;

    // How the last run ended, for hosts that report a status of their own.
    enum class RunEnd { NotRun, Refused, Failed, Reported };
    RunEnd m_lastRunEnd = RunEnd::NotRun;
    bool m_allResultFilesWritten = false;

    // The 1-based line at which the last parse stopped because it held more
    // than the fields a row may have; 0 when the parse completed.
    int m_tooLongLine = 0;

    WorkState& Work() { return m_work; }

    // The engine behind the stages: the fast one, or the plain one it is
    // checked and measured against. Both give the same results.
    enum class Engine { Plain, Fast };
    Engine m_engine = Engine::Fast;

private:
    // Classifies the rows as target and non-target rows; 0 when the division
    // leaves nothing to separate (its message shown) and the search ends.
    int ClassifyRows();
    // Whether the non-target rows the term being built keeps inside are
    // within the tolerance, which ends its passes.
    bool TermWithinTolerance() const;
    // " Целевых строк :N. Обрабатывается : ", followed by k while row k is searched.
    static std::string SearchStatusPrefix(int targetCount);
    void PlainClassifyAndSearch();
    void PlainOrderByCover();
    void PlainRemoveSubsumedRowSets();
    void PlainRemoveRepeatedFactors();
    void PlainEliminateRedundantTerms();
    void FastClassifyAndSearch();
    void FastOrderByCover();
    void FastRemoveSubsumedRowSets();
    void FastRemoveRepeatedFactors();
    void FastEliminateRedundantTerms();

    void UpdateData(bool saveAndValidate) { m_host.UpdateData(*this, saveAndValidate); }
    void MessageBox(const std::string& text) { m_host.MessageBox(text); }
    std::vector<std::string>& List(ListId id) { return id == ListId::Vars ? m_listVars : m_listResult; }
    void ListResetContent(ListId id)
    {
        List(id).clear();
        m_host.ListChanged(*this, id);
    }
    void ListAddString(ListId id, const std::string& line)
    {
        List(id).push_back(line);
        m_host.ListChanged(*this, id);
    }
    void ProgressSetRange(int lower, int upper)
    {
        m_progress.lower = lower;
        m_progress.upper = upper;
        m_host.ProgressChanged(*this, ProgressCall::SetRange);
    }
    void ProgressSetStep(int step)
    {
        m_progress.step = step;
        m_host.ProgressChanged(*this, ProgressCall::SetStep);
    }
    void ProgressSetPos(int pos)
    {
        m_progress.pos = pos;
        m_host.ProgressChanged(*this, ProgressCall::SetPos);
    }

    WorkState& m_work;
    CViewHost& m_host;
};

}  // namespace torv
