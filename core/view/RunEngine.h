#pragma once

#include <memory>
#include <string>

#include "WorkState.h"

namespace torv {

class CTORV_SiView;

// Which engine computes the stages: the plain reference, or the fast engine
// that is checked and measured against it. Both give the same results.
enum class EngineKind { Plain, Fast };

// The stages of a run that an engine provides, with what they reach of the
// view: the working state, the status text, the progress bar, the form's
// refresh and its messages. The view picks one engine and keeps it.
class RunEngine {
public:
    explicit RunEngine(CTORV_SiView& view);
    virtual ~RunEngine() = default;
    RunEngine(const RunEngine&) = delete;
    RunEngine& operator=(const RunEngine&) = delete;

    virtual void ClassifyAndSearch() = 0;
    virtual void OrderByCover() = 0;
    virtual void RemoveSubsumedRowSets() = 0;
    virtual void RemoveRepeatedFactors() = 0;
    virtual void EliminateRedundantTerms() = 0;

protected:
    // The opening of a search: the rows classified as target and non-target
    // rows, the progress bar set to the target rows. No target rows when
    // the division leaves nothing to separate (its message shown) and the
    // search ends.
    struct SearchStart {
        int targetCount = 0;
        // " Целевых строк :N. Обрабатывается : ", followed by k while row k is searched.
        std::string statusPrefix;
    };
    SearchStart StartSearch();

    void ProgressSetRange(int lower, int upper);
    void ProgressSetStep(int step);
    void ProgressSetPos(int pos);
    void UpdateData(bool saveAndValidate);
    void MessageBox(const std::string& text);

    CTORV_SiView& m_view;
    WorkState& m_work;
    std::string& m_strStatus;
};

// The reference: the stages as the steps of the view spell them out.
class PlainEngine final : public RunEngine {
public:
    using RunEngine::RunEngine;
    void ClassifyAndSearch() override;
    void OrderByCover() override;
    void RemoveSubsumedRowSets() override;
    void RemoveRepeatedFactors() override;
    void EliminateRedundantTerms() override;

private:
    // Whether the non-target rows the term being built keeps inside are
    // within the tolerance, which ends its passes.
    bool TermWithinTolerance() const;
};

// The same results from indexes, parallel searches and one-pass reductions.
class FastEngine final : public RunEngine {
public:
    using RunEngine::RunEngine;
    void ClassifyAndSearch() override;
    void OrderByCover() override;
    void RemoveSubsumedRowSets() override;
    void RemoveRepeatedFactors() override;
    void EliminateRedundantTerms() override;
};

std::unique_ptr<RunEngine> MakeRunEngine(EngineKind kind, CTORV_SiView& view);

}  // namespace torv
