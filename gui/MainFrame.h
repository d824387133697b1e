#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/view/CTORV_SiView.h"
#include "core/model/WorkState.h"

class QAction;
class QLabel;
class QPushButton;
class QScrollArea;
class QThread;

namespace torv {

class QtViewHost;
class FormWidget;
class ModelWindow;
class StatusNotice;
struct ClassSet;
struct Model;

// The batch command's run options as the window takes them on its command
// line (texts as typed, UTF-8): what they set shows in the fields, and run
// starts the run once the table is loaded.
struct StartOptions {
    std::optional<QString> target;  // COLS: numbers, X-names or header names, comma-separated
    std::optional<QString> mask;
    std::optional<QString> value;
    bool inverse = false;
    bool numbers = false;
    bool header = false;
    bool allValues = false;
    bool tune = false;
    bool run = false;
};

// The program's one window: menu, toolbar, the form and the status bar. It
// owns the working state and the form's view, routes the commands to them,
// and runs the computation on a thread of its own while the window takes no
// input.
class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    MainFrame();
    ~MainFrame() override;

    // The standard document commands. Neither loads a table: the document
    // holds nothing, and both end in the form's initial update. Opening
    // fails with a message when the file cannot be read.
    void NewDocument();
    bool OpenDocument(const QString& path);

    // The table-open command with path taken as the user's choice: the
    // table is loaded, or the message File > Open gives is shown.
    void OpenTable(const QString& path);
    // The table opened with the options set as the fields and the run menu
    // show them; false, with a message, when the table is not loaded or an
    // option names no column of it (the run then does not start).
    bool Start(const QString& path, const StartOptions& options);

    bool IsRunning() const { return m_runThread != nullptr; }
    // Asks the run going to stop: it ends between two target rows or two
    // stages, before its report, and says «Расчёт остановлен.».
    void StopRun();

    FormWidget& Form() { return *m_form; }
    // The model window, made when first shown.
    ModelWindow& Models();
    // Opens or refreshes the model window with a model found on the loaded
    // table, with the column names the table was read with.
    void ShowRunModel(Model model);
    CTORV_SiView& View() { return *m_view; }

signals:
    void runFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddAction(const QString& name, const QString& text, const QString& statusTip);
    void CreateMenusAndToolbar();
    void CreateAccelerators();
    void CreateStatusBar();
    void ConnectForm();
    void InitialUpdate();
    void OpenTableCommand();
    // After a table is loaded: its header's names in the variables list,
    // when the first line was read as names.
    void ShowColumnNames();
    // After a table is loaded: what reading it changed, in the status bar.
    void ShowTableNotice();
    void SetControlsEnabled(bool enabled);
    void StartRun();
    // The Stop button and Esc's stop, once the run going works.
    void OfferStop();
    void EndRun();
    void ShowAbout();
    void ShowLockKeys();
    bool SwallowsInput(QObject* watched, QEvent* event) const;

    std::unique_ptr<WorkState> m_work;
    QScrollArea* m_scroll;
    FormWidget* m_form;
    std::unique_ptr<QtViewHost> m_host;
    std::unique_ptr<CTORV_SiView> m_view;
    QThread* m_runThread = nullptr;
    bool m_closeAfterRun = false;
    QPointer<QWidget> m_focusBeforeRun;
    QAction* m_firstLineNames = nullptr;
    std::unique_ptr<ClassSet> m_classSet;  // built by the last run, until the model window takes it
    StopRequest m_stop;
    bool m_classesStopped = false;  // the last run's class models were stopped part-way
    QPushButton* m_stopButton = nullptr;
    QAction* m_stopAction = nullptr;  // enabled while a run goes, so that Esc is free otherwise
    QAction* m_allValues = nullptr;
    QAction* m_tune = nullptr;
    std::vector<std::string> m_columnNames;  // UTF-8, of the loaded table
    ModelWindow* m_models = nullptr;
    QLabel* m_capsPane = nullptr;
    QLabel* m_numPane = nullptr;
    StatusNotice* m_tableNotice = nullptr;  // on the loaded table, in the status bar
};

}  // namespace torv
