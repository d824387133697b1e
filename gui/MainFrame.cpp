#include "MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

#include "AboutDialog.h"
#include "cli/BatchOptions.h"
#include "ClassSet.h"
#include "FormWidget.h"
#include "core/model/HeaderLine.h"
#include "LockKeys.h"
#include "ModelData.h"
#include "ModelWindow.h"
#include "NotifyListBox.h"
#include "Prompts.h"
#include "QtText.h"
#include "QtViewHost.h"
#include "TableNotice.h"
#include "TableFile.h"
#include "core/evaluate/TableView.h"
#include "core/model/Texts.h"
#include "core/run/RunRequest.h"

// Qt names the resource initialiser at global scope, which a namespace would hide.
static void InitGuiResources() { Q_INIT_RESOURCE(torv_gui); }

namespace torv {

namespace {

// The form view scrolls when the window is smaller than the form; its
// natural size is the form's.
class FormScrollArea : public QScrollArea {
public:
    explicit FormScrollArea(QWidget* parent) : QScrollArea(parent) { setFrameShape(QFrame::NoFrame); }
    QSize sizeHint() const override { return widget() ? widget()->size() : QScrollArea::sizeHint(); }
};

// The accelerator keys whose commands have no handler, the key for saving
// the empty document among them: they do nothing, also in the edit fields.
bool IsInertAccelerator(const QKeyEvent& key)
{
    static const QKeyCombination inert[] = {
        Qt::CTRL | Qt::Key_S,      Qt::CTRL | Qt::Key_Z,       Qt::ALT | Qt::Key_Backspace,
        Qt::CTRL | Qt::Key_X,      Qt::SHIFT | Qt::Key_Delete, Qt::CTRL | Qt::Key_C,
        Qt::CTRL | Qt::Key_Insert, Qt::CTRL | Qt::Key_V,       Qt::SHIFT | Qt::Key_Insert,
        QKeyCombination(Qt::Key_F6), Qt::SHIFT | Qt::Key_F6,   Qt::SHIFT | Qt::Key_F1,
    };
    const QKeyCombination pressed(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()));
    return std::find(std::begin(inert), std::end(inert), pressed) != std::end(inert);
}

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

const QString& AppTitle()
{
    static const QString title = QtFromCore(Texts::AppTitle());
    return title;
}

}  // namespace

MainFrame::MainFrame() : m_work(std::make_unique<WorkState>())
{
    InitGuiResources();
    setWindowTitle(QStringLiteral("TORV_DEDE_Reverse"));
    setWindowIcon(QIcon(QStringLiteral(":/torv-gui.png")));
    // A title bar with the system menu and a minimize button; no sizing
    // border and no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAcceptDrops(true);

    m_scroll = new FormScrollArea(this);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_form = new FormWidget(m_scroll);
    m_form->resize(m_form->sizeHint());
    m_scroll->setWidget(m_form);
    setCentralWidget(m_scroll);

    m_host = std::make_unique<QtViewHost>(*m_form, *this);
    m_view = std::make_unique<CTORV_SiView>(*m_work, *m_host);
    m_view->SetStopRequest(&m_stop);
    // Only a run past its checks offers a stop: a refused one never started.
    connect(m_host.get(), &QtViewHost::runWorking, this, &MainFrame::OfferStop);

    CreateMenusAndToolbar();
    CreateAccelerators();
    CreateStatusBar();
    ConnectForm();
    qApp->installEventFilter(this);

    NewDocument();
}

MainFrame::~MainFrame()
{
    qApp->removeEventFilter(this);
    // A run still going may wait for the window; let it finish.
    while (m_runThread != nullptr && !m_runThread->wait(10))
        QCoreApplication::processEvents();
    if (m_runThread != nullptr)
        EndRun();
}

QAction* MainFrame::AddAction(const QString& name, const QString& text, const QString& statusTip)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setStatusTip(statusTip);
    return action;
}

void MainFrame::CreateMenusAndToolbar()
{
    // The shortcuts after the tab are labels only; the keys are the accelerators.
    QAction* tableOpen = AddAction(QStringLiteral("tableOpen"), QStringLiteral("&Open...\tCtrl+O"), QStringLiteral("Open txt File"));
    tableOpen->setToolTip(QStringLiteral("Open file"));
    tableOpen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    QAction* tableClose = AddAction(QStringLiteral("tableClose"), QStringLiteral("&Close...\tCtl+C"), QString());
    QAction* exit = AddAction(QStringLiteral("exit"), QStringLiteral("E&xit"), QStringLiteral("Quit the application"));
    QAction* helpTopics = AddAction(QStringLiteral("helpTopics"), QStringLiteral("&Help Topics"), QString());
    QAction* about = AddAction(QStringLiteral("about"), QStringLiteral("&About TORV_DEDE"),
                               QStringLiteral("Display program information, version number and copyright"));
    about->setToolTip(QStringLiteral("About"));
    about->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));

    // The first line as column names, for the tables opened after it is checked.
    m_firstLineNames = AddAction(QStringLiteral("firstLineNames"), QStringLiteral("Первая строка — имена"),
                                 QStringLiteral("Read the first line of the table as column names"));
    m_firstLineNames->setCheckable(true);
    QAction* showModel = AddAction(QStringLiteral("showModel"), QStringLiteral("Модель\tCtrl+M"),
                                   QStringLiteral("Show the model of the last run"));
    showModel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));

    connect(tableOpen, &QAction::triggered, this, &MainFrame::OpenTableCommand);
    connect(m_firstLineNames, &QAction::toggled, this, [this](bool names) { m_view->m_tableHasHeader = names; });
    connect(showModel, &QAction::triggered, this, [this] {
        Models().show();
        Models().raise();
        Models().activateWindow();
    });
    // The model of a closed table goes with it.
    connect(tableClose, &QAction::triggered, this, [this] {
        m_view->OnCloseTable();
        if (m_models != nullptr)
            m_models->ShowModel(nullptr);
    });
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(helpTopics, &QAction::triggered, this, [this] { m_view->OnHelpTopics(); });
    connect(about, &QAction::triggered, this, &MainFrame::ShowAbout);

    auto* toolbar = new QToolBar(QStringLiteral("Toolbar"), this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setIconSize(QSize(16, 15));
    toolbar->addAction(tableOpen);
    toolbar->addSeparator();
    toolbar->addAction(about);
    addToolBar(Qt::TopToolBarArea, toolbar);

    QAction* showToolbar = toolbar->toggleViewAction();
    showToolbar->setObjectName(QStringLiteral("showToolbar"));
    showToolbar->setText(QStringLiteral("&Toolbar"));
    showToolbar->setStatusTip(QStringLiteral("Show or hide the toolbar"));
    QAction* showStatusBar = AddAction(QStringLiteral("showStatusBar"), QStringLiteral("&Status Bar"),
                                       QStringLiteral("Show or hide the status bar"));
    showStatusBar->setCheckable(true);
    showStatusBar->setChecked(true);
    connect(showStatusBar, &QAction::toggled, this, [this](bool shown) { statusBar()->setVisible(shown); });

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(tableOpen);
    file->addAction(tableClose);
    file->addAction(m_firstLineNames);
    file->addSeparator();
    file->addAction(exit);
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(showToolbar);
    view->addAction(showStatusBar);
    view->addSeparator();
    view->addAction(showModel);
    // The class models are built after the run, on the same table, as the
    // batch command's --all-values builds them.
    m_allValues = AddAction(QStringLiteral("allValues"), QStringLiteral("Модели всех классов"),
                            QStringLiteral("After the run, build one model for every value of the target"));
    m_allValues->setCheckable(true);
    m_tune = AddAction(QStringLiteral("tune"), QStringLiteral("Подбор средств для классов"),
                       QStringLiteral("Choose the class models' means by an inner cross-validation"));
    m_tune->setCheckable(true);
    QMenu* run = menuBar()->addMenu(QStringLiteral("&Расчёт"));
    run->addAction(m_allValues);
    run->addAction(m_tune);
    // The key and the status bar's button work while the rest of the window takes no input.
    QAction* stopRun = AddAction(QStringLiteral("stopRun"), QStringLiteral("Остановить расчёт\tEsc"),
                                 QStringLiteral("Stop the run going"));
    stopRun->setShortcut(QKeySequence(Qt::Key_Escape));
    stopRun->setShortcutContext(Qt::ApplicationShortcut);
    stopRun->setEnabled(false);
    m_stopAction = stopRun;
    connect(stopRun, &QAction::triggered, this, &MainFrame::StopRun);
    addAction(stopRun);
    run->addSeparator();
    run->addAction(stopRun);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(helpTopics);
    help->addSeparator();
    help->addAction(about);
}

void MainFrame::CreateAccelerators()
{
    const auto accelerator = [this](const QString& name, QKeySequence keys, auto handler) {
        auto* action = new QAction(this);
        action->setObjectName(name);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
    };
    accelerator(QStringLiteral("newDocument"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] { NewDocument(); });
    // The key opens a table, as the menu item it is shown beside.
    accelerator(QStringLiteral("openTableKey"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenTableCommand(); });
    // The program has no help file: F1 shows its own help.
    accelerator(QStringLiteral("help"), QKeySequence(Qt::Key_F1), [this] { m_view->OnHelpTopics(); });
}

void MainFrame::CreateStatusBar()
{
    // The key-state panes keep the width of their texts and show them only
    // while the key is on.
    const auto pane = [this](const QString& name, const QString& text) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 8);
        statusBar()->addPermanentWidget(label);
        return label;
    };
    statusBar()->setSizeGripEnabled(false);
    m_tableNotice = new StatusNotice(statusBar());
    m_stopButton = new QPushButton(QStringLiteral("Остановить"), this);
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
    m_stopButton->setToolTip(QStringLiteral("Остановить расчёт (Esc)"));
    m_stopButton->hide();
    connect(m_stopButton, &QPushButton::clicked, this, &MainFrame::StopRun);
    statusBar()->addPermanentWidget(m_stopButton);
    m_capsPane = pane(QStringLiteral("capsPane"), QStringLiteral("CAP"));
    m_numPane = pane(QStringLiteral("numPane"), QStringLiteral("NUM"));
    auto* lockKeyTimer = new QTimer(this);
    connect(lockKeyTimer, &QTimer::timeout, this, &MainFrame::ShowLockKeys);
    lockKeyTimer->start(250);
    ShowLockKeys();
}

void MainFrame::ConnectForm()
{
    FormWidget& form = *m_form;
    // Change signals raised while the host writes or reads the form are not the user's.
    const auto onUserChange = [this](void (CTORV_SiView::*handler)()) {
        return [this, handler] {
            if (!m_host->IsExchanging())
                (m_view.get()->*handler)();
        };
    };
    connect(form.target, &QLineEdit::textChanged, this, onUserChange(&CTORV_SiView::OnChangeTargetOrMask));
    connect(form.mask, &QLineEdit::textChanged, this, onUserChange(&CTORV_SiView::OnChangeTargetOrMask));
    connect(form.value, &QLineEdit::textChanged, this, onUserChange(&CTORV_SiView::OnChangeValue));
    connect(form.status, &QPlainTextEdit::textChanged, this, onUserChange(&CTORV_SiView::OnChangeStatus));
    connect(form.variables, &NotifyListBox::lineSelected, this,
            [this](int line) { m_view->OnSelchangeVariables(line); });
    connect(form.run, &QPushButton::clicked, this, &MainFrame::StartRun);
    connect(form.inverse, &QCheckBox::clicked, this, [this] { m_view->OnInverse(); });
    connect(form.numbers, &QCheckBox::clicked, this, [this] { m_view->OnNumbers(); });
    connect(form.clear, &QPushButton::clicked, this, [this] { m_view->OnClear(); });
}

void MainFrame::OpenTableCommand()
{
    m_view->OnOpenTable();
    ShowColumnNames();
    ShowTableNotice();
}

void MainFrame::ShowTableNotice()
{
    // Cells without a number read 0, and rows of another number of fields
    // than the last line are cut or filled to its columns, as always; the
    // window says so once per table.
    const CTORV_SiView& view = *m_view;
    m_tableNotice->Show(NoticeOf({!view.m_listVars.empty(), m_work->g_colCount, view.m_readingNotes}));
}

void MainFrame::ShowColumnNames()
{
    m_columnNames.clear();
    if (m_view->m_tableHasHeader && !m_view->m_listVars.empty()) {
        m_columnNames = SplitHeaderNames(m_view->m_headerLine);
        if (static_cast<int>(m_columnNames.size()) != m_work->g_colCount) {
            Prompts::Message(this, AppTitle(),
                             QStringLiteral("Первая строка содержит имён: %1, а таблица — столбцов: %2. Имена не показаны.")
                                 .arg(m_columnNames.size())
                                 .arg(m_work->g_colCount));
            m_columnNames.clear();
        }
    }
    m_host->SetColumnNames(m_columnNames, *m_view);
}

ModelWindow& MainFrame::Models()
{
    if (m_models == nullptr)
        m_models = new ModelWindow(this);
    return *m_models;
}

void MainFrame::ShowRunModel(Model model)
{
    if (model.columnNames.empty())
        model.columnNames = m_columnNames;
    Models().ShowModel(std::make_unique<ModelData>(MakeModelData(std::move(model), ViewOf(*m_work))));
    Models().show();
}

void MainFrame::NewDocument() { InitialUpdate(); }

bool MainFrame::OpenDocument(const QString& path)
{
    QFile document(path);
    if (!document.open(QIODevice::ReadOnly)) {
        Prompts::Message(this, AppTitle(), QStringLiteral("Cannot open the document %1.\n%2").arg(path, document.errorString()));
        return false;
    }
    InitialUpdate();
    return true;
}

void MainFrame::OpenTable(const QString& path)
{
    m_host->AnswerNextTableChoice(path);
    OpenTableCommand();
}

bool MainFrame::Start(const QString& path, const StartOptions& options)
{
    if (options.header)
        m_firstLineNames->setChecked(true);
    m_allValues->setChecked(options.allValues);
    m_tune->setChecked(options.tune);
    OpenTable(path);
    if (m_view->m_listVars.empty())
        return false;
    FieldError error;
    const auto tokens = [&](const std::optional<QString>& cols, const std::string& shown) -> std::optional<std::string> {
        if (!cols)
            return shown;
        const auto columns = FieldColumns(cols->toStdString(), m_work->g_colCount, m_columnNames, error);
        return columns ? std::optional<std::string>(ColumnsText(*columns)) : std::nullopt;
    };
    const std::optional<std::string> target = tokens(options.target, m_view->m_strTarget);
    const std::optional<std::string> mask = target ? tokens(options.mask, m_view->m_strMask) : std::nullopt;
    if (!target || !mask) {
        Prompts::Message(this, AppTitle(), QString::fromStdString(error.text));
        return false;
    }
    m_view->m_strTarget = *target;
    m_view->m_strMask = *mask;
    if (options.value)
        m_view->m_strValue = CoreFromQt(*options.value);
    m_view->m_bInverse = options.inverse ? 1 : 0;
    m_view->m_bNumbers = options.numbers ? 1 : 0;
    m_host->UpdateData(*m_view, false);
    if (options.run)
        StartRun();
    return true;
}

void MainFrame::InitialUpdate()
{
    m_view->OnInitialUpdate();
    // Shrink the window to fit the form, never enlarge it.
    QSize fit = sizeHint();
    if (isVisible())
        fit = fit.boundedTo(size());
    setFixedSize(fit);
}

void MainFrame::StartRun()
{
    if (IsRunning())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetControlsEnabled(false);
    m_host->BeginRun(*m_view);
    const bool classes = m_allValues->isChecked();
    const bool tune = m_tune->isChecked();
    m_classSet.reset();
    m_classesStopped = false;
    m_stop.Clear();
    m_runThread = QThread::create([this, classes, tune] {
        m_view->OnRun();
        if (!classes || m_view->LastRun().end != RunEnd::Reported || m_stop.Requested())
            return;
        // A run without target rows never offered a stop; its classes do.
        QMetaObject::invokeMethod(this, [this] {
            OfferStop();
            statusBar()->showMessage(QStringLiteral("Строятся модели классов…"));
        });
        ClassBuild build;
        build.targetColumn = m_work->g_targetCols[0];
        build.maskColumns = m_work->g_maskCols;
        build.engine = m_view->CurrentEngine();
        build.stop = &m_stop;
        auto set = std::make_unique<ClassSet>(MakeClassSet(ViewOf(*m_work), build, tune));
        // Stopped part-way, some classes have no terms: none are shown.
        if (m_stop.Requested()) {
            m_classesStopped = true;
            return;
        }
        set->tablePath = m_view->m_tablePath;
        set->columnNames = m_columnNames;
        set->runModel = *m_view->LastRun().model;
        set->runModel.columnNames = m_columnNames;
        m_classSet = std::move(set);
    });
    connect(m_runThread, &QThread::finished, this, &MainFrame::EndRun);
    m_runThread->start();
}

void MainFrame::EndRun()
{
    m_runThread->wait();
    delete m_runThread;
    m_runThread = nullptr;
    m_host->EndRun();
    m_stopButton->hide();
    m_stopAction->setEnabled(false);
    SetControlsEnabled(true);
    QApplication::restoreOverrideCursor();
    statusBar()->clearMessage();
    if (m_classesStopped)
        statusBar()->showMessage(QStringLiteral("Модели классов не построены: расчёт остановлен."));
    // The message of a result file that cannot be opened names no reason,
    // and the status field still names Torv.txt.
    if (const std::optional<ResultFilesFault>& fault = m_view->LastRun().filesFault)
        statusBar()->showMessage(fault->OfTheFolder() ? QStringLiteral("Файлы не записаны: в папку таблицы писать нельзя.")
                                                      : QStringLiteral("Файлы результатов не записаны."));
    if (const std::optional<Model>& model = m_view->LastRun().model; model && !m_closeAfterRun) {
        ShowRunModel(*model);
        if (m_classSet)
            Models().ShowClasses(std::move(m_classSet));
    }
    emit runFinished();
    if (m_closeAfterRun)
        close();
}

// During a run the window takes no input: its controls, menus and toolbar show it by being grey.
void MainFrame::SetControlsEnabled(bool enabled)
{
    FormWidget& f = *m_form;
    if (!enabled)
        m_focusBeforeRun = QApplication::focusWidget();
    for (QWidget* control : std::initializer_list<QWidget*>{f.variables, f.results, f.value, f.target, f.mask, f.status, f.pickTarget,
                                                            f.pickMask, f.inverse, f.numbers, f.run, f.clear, menuBar(),
                                                            findChild<QToolBar*>(QStringLiteral("toolbar"))})
        control->setEnabled(enabled);
    if (enabled && m_focusBeforeRun != nullptr && m_focusBeforeRun->window() == this)
        m_focusBeforeRun->setFocus();
}

void MainFrame::ShowAbout()
{
    AboutDialog dialog(this);
    dialog.exec();
}

void MainFrame::ShowLockKeys()
{
    const LockKeyState keys = CurrentLockKeys();
    m_capsPane->setText(keys.capsLock ? QStringLiteral("CAP") : QString());
    m_numPane->setText(keys.numLock ? QStringLiteral("NUM") : QString());
}

// Sent by the run's thread ahead of its end, so that it comes before EndRun.
void MainFrame::OfferStop()
{
    if (!IsRunning())
        return;
    m_stopAction->setEnabled(true);
    m_stopButton->setEnabled(!m_stop.Requested());
    m_stopButton->show();
}

void MainFrame::StopRun()
{
    if (!IsRunning())
        return;
    m_stop.Request();
    m_stopButton->setEnabled(false);
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    // A close during a run stops it, and takes effect when it has ended.
    if (IsRunning()) {
        m_closeAfterRun = true;
        StopRun();
        statusBar()->showMessage(QStringLiteral("Останавливается; окно закроется затем."));
        event->ignore();
        return;
    }
    // The model window belongs to this one and goes with it.
    if (m_models != nullptr)
        m_models->close();
    event->accept();
}

void MainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* event)
{
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            OpenDocument(url.toLocalFile());
    event->acceptProposedAction();
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (!SwallowsInput(watched, event))
        return false;
    // An accepted override keeps the key from triggering any shortcut.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    return true;
}

// While a run goes the window takes no input; otherwise only the inert
// accelerator keys are kept from the controls.
bool MainFrame::SwallowsInput(QObject* watched, QEvent* event) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this || !IsUserInput(event->type()))
        return false;
    if (IsRunning()) {
        // The stop's button and key stay: they are what a run needs of the window.
        if (widget == m_stopButton)
            return false;
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
            return static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape;
        return true;
    }
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    return isKey && IsInertAccelerator(*static_cast<QKeyEvent*>(event));
}

}  // namespace torv
