#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace torv {

struct ViewState;

// Which list box or progress operation the core has just applied to the
// view's state, so that a window can mirror it.
enum class ListId { Vars, Result };
enum class ProgressCall { SetRange, SetStep, SetPos };

// The window operations the computation calls on. The desktop form, the
// batch command and the tests each provide one. Texts are Windows-1251.
class ViewHost {
public:
    virtual ~ViewHost() = default;

    // Data exchange: true reads the controls into the members, false writes
    // the members into the controls (the form's refresh).
    virtual void UpdateData(ViewState& view, bool saveAndValidate) = 0;

    // A modal message with an OK button, captioned with the application title.
    virtual void MessageBox(const std::string& text) = 0;

    // The open dialog for a table; false when the user cancels. Unlike the
    // other texts, the path and the name are the file system's own bytes:
    // the path opens the file.
    virtual bool ChooseTableFile(std::string& pathName, std::string& fileName) = 0;

    // A list or the progress bar of the view has changed.
    virtual void ListChanged(const ViewState&, ListId) {}
    virtual void ProgressChanged(const ViewState&, ProgressCall) {}

    // A run has passed its checks and works; called on the run's thread.
    virtual void RunWorking() {}

    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}

    // The Help Topics dialog with its text.
    virtual void ShowHelp(const std::string&) {}

    // The calendar clock in whole seconds.
    virtual std::int64_t CurrentTime() { return static_cast<std::int64_t>(std::time(nullptr)); }
};

}  // namespace torv
