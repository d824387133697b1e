#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/run/RunContext.h"
#include "core/model/ReadingNotes.h"
#include "core/model/ViewHost.h"
#include "core/model/ViewState.h"
#include "core/model/WorkState.h"

namespace torv {

// The main form view: it holds the form state, reaches the working state and
// performs the form's commands. A run it hands to the runner as a request
// made from its fields, and shows the outcome. It knows no window library;
// the window operations go through its host.
class CTORV_SiView : public ViewState {
public:
    CTORV_SiView(WorkState& work, ViewHost& host);
    ~CTORV_SiView();
    CTORV_SiView(const CTORV_SiView&) = delete;
    CTORV_SiView& operator=(const CTORV_SiView&) = delete;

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

    // Input check and the stages of a run, in their order, over the form's
    // fields; OnRun takes the same road through the runner.
    bool ValidateRunInputs();
    void ClassifyAndSearch();
    void OrderByCover();
    void RemoveSubsumedRowSets();
    void RemoveRepeatedFactors();
    void EliminateRedundantTerms();
    void ReportResults();

    // How the last run ended and what it gave; its result list is the
    // form's, in m_listResult.
    const RunOutcome& LastRun() const { return m_lastRun; }
    // The runs of OnRun look at stop, when given, and end on its request.
    void SetStopRequest(const StopRequest* stop) { m_stop = stop; }

    // The path by which the chosen table is opened, in the file system's
    // own bytes; m_strPathName is only its shown text. The result files go
    // into the folder of this path.
    std::string m_tablePath;

    // Set by a host before an open: the table's first line holds column
    // names; it is kept in m_headerLine instead of being read as a row.
    bool m_tableHasHeader = false;
    std::string m_headerLine;

    // The engine behind the stages, chosen once and kept for every run.
    void SetEngine(EngineKind kind) { m_engineKind = kind; }
    EngineKind CurrentEngine() const { return m_engineKind; }

    // The 1-based line at which the last parse stopped because it held more
    // than the fields a row may have; 0 when the parse completed.
    int m_tooLongLine = 0;
    // What reading the last table opened changed without refusing it.
    ReadingNotes m_readingNotes;

    WorkState& Work() { return m_work; }

private:
    // The form as the run's sink: the status is the form's, the list is the
    // result list box, and every call reaches the host.
    class FormSink;
    // The request the form's fields make, parsed as the form reads them.
    RunRequest FieldsRequest() const;
    TableSource Source() const { return {m_tablePath, m_strPathName, m_strFileName}; }
    // One stage of a run on its own, over the form's fields and the engine
    // the stages called one by one share, as they share it in a run.
    struct StageRun;
    template <typename Stage>
    void RunStage(Stage stage);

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
    ViewHost& m_host;
    EngineKind m_engineKind = EngineKind::Fast;
    RunOutcome m_lastRun;
    const StopRequest* m_stop = nullptr;
    std::unique_ptr<StageRun> m_stages;
};

}  // namespace torv
