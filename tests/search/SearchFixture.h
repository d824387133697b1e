#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/view/CTORV_SiView.h"
#include "core/search/ClassifyAndSearch.h"
#include "core/model/Cp1251.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TempDir.h"

namespace torv {

// A recording host that also notes the status text at every refresh of the
// form, which is how the user sees the search advance.
class StatusRecordingHost : public RecordingHost {
public:
    void UpdateData(ViewState& view, bool saveAndValidate) override
    {
        RecordingHost::UpdateData(view, saveAndValidate);
        if (!saveAndValidate)
            statuses.push_back(Utf8FromCp1251(view.m_strStatus));
    }

    std::vector<std::string> statuses;
};

// A view over its own working state: a table opened from a file, then the
// check and the search stage of a Run on it. The later stages are left out,
// so the result lists stay as the search filled them.
struct SearchSession {
    void Open(const TempDir& dir, std::string_view tableText)
    {
        const std::filesystem::path path = dir.Write("table.txt", tableText);
        host.nextChoice = {path.string(), "table.txt"};
        host.messages.clear();
        view.OnOpenTable();
        ASSERT_TRUE(host.messages.empty()) << host.messages.front();
    }

    // Fields as the form writes them ("X3.;"); events and statuses are
    // recorded afresh from the search on.
    void Search(const std::string& target, const std::string& mask = "", int inverse = 0,
                const std::string& value = "1.0")
    {
        // These tests hold the plain search, the reference of any other.
        view.SetEngine(EngineKind::Plain);
        view.m_strTarget = target;
        view.m_strMask = mask;
        view.m_bInverse = inverse;
        view.m_strValue = value;
        // The ordering stage empties these lists in every full run.
        work->g_terms.clear();
        work->g_termRows.clear();
        work->g_termCover.clear();
        host.events.clear();
        host.messages.clear();
        host.statuses.clear();
        ASSERT_TRUE(view.ValidateRunInputs());
        view.ClassifyAndSearch();
    }

    std::unique_ptr<WorkState> work = std::make_unique<WorkState>();
    StatusRecordingHost host;
    CTORV_SiView view{*work, host};
};

class SearchTest : public testing::Test {
protected:
    void Open(std::string_view tableText) { session.Open(dir, tableText); }
    void Search(const std::string& target, const std::string& mask = "", int inverse = 0,
                const std::string& value = "1.0")
    {
        session.Search(target, mask, inverse, value);
    }
    WorkState& Work() { return *session.work; }

    TempDir dir;
    SearchSession session;
    StatusRecordingHost& host = session.host;
    CTORV_SiView& view = session.view;
};

}  // namespace torv
