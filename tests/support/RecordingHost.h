#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/view/CTORV_SiView.h"
#include "core/model/Cp1251.h"
#include "core/model/ViewHost.h"

namespace torv {

// A host for tests: it records every window operation the core performs, in
// order, as short UTF-8 texts, and answers the open dialog with the next
// prepared choice.
class RecordingHost : public ViewHost {
public:
    void UpdateData(ViewState& view, bool saveAndValidate) override
    {
        if (saveAndValidate) {
            events.push_back("read");
            if (formEdits)
                formEdits(view);
        } else {
            events.push_back(writesShowStatus ? "write " + Utf8FromCp1251(view.m_strStatus) : "write");
        }
    }
    void MessageBox(const std::string& text) override
    {
        messages.push_back(Utf8FromCp1251(text));
        events.push_back("message " + messages.back());
    }
    bool ChooseTableFile(std::string& pathName, std::string& fileName) override
    {
        events.push_back("open dialog");
        if (!nextChoice)
            return false;
        pathName = nextChoice->first;
        fileName = nextChoice->second;
        return true;
    }
    void ListChanged(const ViewState&, ListId id) override
    {
        events.push_back(id == ListId::Vars ? "vars list" : "result list");
    }
    void ProgressChanged(const ViewState& view, ProgressCall call) override
    {
        const ProgressState& p = view.m_progress;
        switch (call) {
        case ProgressCall::SetRange:
            events.push_back("range " + std::to_string(p.lower) + " " + std::to_string(p.upper));
            break;
        case ProgressCall::SetStep:
            events.push_back("step " + std::to_string(p.step));
            break;
        case ProgressCall::SetPos:
            events.push_back("pos " + std::to_string(p.pos));
            break;
        }
    }
    void ShowHelp(const std::string& text) override { helpShown.push_back(Utf8FromCp1251(text)); }
    std::int64_t CurrentTime() override { return clock.empty() ? 0 : Tick(); }

    // The next answer of the open dialog: full path and file name (UTF-8);
    // nothing means the user cancels.
    std::optional<std::pair<std::string, std::string>> nextChoice;
    // What the user has typed into the form, applied when the form is read.
    std::function<void(ViewState&)> formEdits;
    // Clock readings handed out in turn (the last one repeats).
    std::vector<std::int64_t> clock;
    // Whether a refresh records the status it shows.
    bool writesShowStatus = false;

    std::vector<std::string> events;
    std::vector<std::string> messages;
    std::vector<std::string> helpShown;

private:
    std::int64_t Tick()
    {
        const std::int64_t now = clock.front();
        if (clock.size() > 1)
            clock.erase(clock.begin());
        return now;
    }
};

// A view over its own working state, driven through a recording host.
struct TestView {
    std::unique_ptr<WorkState> work = std::make_unique<WorkState>();
    RecordingHost host;
    CTORV_SiView view{*work, host};
};

}  // namespace torv
