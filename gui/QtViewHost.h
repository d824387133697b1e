#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/model/ViewHost.h"
#include "core/model/ViewState.h"

class QListWidget;
class QWidget;

namespace torv {

class FormWidget;

// The form as the core's window. On the window's own thread every operation
// acts on the controls at once. During a run the core calls from the run's
// thread: the refreshes, lists and progress are then handed over as copies
// and shown a few dozen times a second at most, and the message boxes and
// other dialogs block the run until the user has closed them.
class QtViewHost : public QObject, public ViewHost {
    Q_OBJECT
public:
    QtViewHost(FormWidget& form, QWidget& dialogParent);

    void UpdateData(ViewState& view, bool saveAndValidate) override;
    void MessageBox(const std::string& text) override;
    bool ChooseTableFile(std::string& pathName, std::string& fileName) override;
    void ListChanged(const ViewState& view, ListId id) override;
    void ProgressChanged(const ViewState& view, ProgressCall call) override;
    void RunWorking() override { emit runWorking(); }
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ShowHelp(const std::string& text) override;

    // Around a run on another thread, called on the window's thread: the
    // lists as the view holds them when the run starts, and the last copies
    // shown when it has ended.
    void BeginRun(const ViewState& view);
    void EndRun();

    // The column names of the loaded table (UTF-8), shown after the X-names
    // in the variables list; none leaves the list as the view holds it.
    void SetColumnNames(const std::vector<std::string>& names, const ViewState& view);

    // The next table choice takes path instead of asking the user, as when
    // a file manager hands the program a table.
    void AnswerNextTableChoice(const QString& path) { m_nextTableChoice = path; }

    // True while the form's controls are being written or read, when their
    // change signals are not the user's.
    bool IsExchanging() const { return m_exchanging; }

    // How often the display is refreshed during a run, at most.
    static constexpr int kRefreshIntervalMs = 40;

signals:
    // The run going has passed its checks, sent from its thread: it can be
    // stopped from now on.
    void runWorking();

private:
    // The exchanged members of the form state.
    struct FormFields {
        int pick = -1;
        std::string status;
        std::string value;
        std::string target;
        std::string mask;
        int inverse = 0;
        int numbers = 0;
    };
    // The lines added to a list since the display was last refreshed.
    struct ListDelta {
        bool reset = false;
        std::vector<std::string> added;
    };
    struct PendingDisplay {
        std::optional<FormFields> fields;
        std::optional<ProgressState> progress;
        std::array<ListDelta, 2> lists;
    };

    bool OnWindowThread() const;
    void OnWindowThreadAndWait(const std::function<void()>& call);

    static FormFields FieldsOf(const ViewState& view);
    void WriteForm(const FormFields& fields);
    FormFields ReadForm() const;
    void MirrorList(QListWidget& list, const std::vector<std::string>& lines);
    QStringList Shown(ListId id, std::vector<std::string>::const_iterator first, std::vector<std::string>::const_iterator last) const;
    void ShowProgress(const ProgressState& progress);
    QListWidget& ListWidget(ListId id) const;
    void ShowPending();

    FormWidget& m_form;
    QWidget& m_dialogParent;
    bool m_exchanging = false;
    std::vector<QString> m_columnNames;
    std::optional<QString> m_nextTableChoice;
    QString m_tableFolder;  // of the last table chosen: the next choice starts there
    int m_waitCursorDepth = 0;

    QTimer m_refreshTimer;
    std::mutex m_pendingMutex;
    PendingDisplay m_pending;
    // Lines of each list already handed over; touched by the run's thread only.
    std::array<std::size_t, 2> m_handedOver{};
};

}  // namespace torv
