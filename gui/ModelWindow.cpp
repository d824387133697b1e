/*
 * Shows a rule model in a window: a sortable table of its terms, a picture of the current term, an
 * overview of the model, and test or cross-validation figures. A model comes in through ShowModel
 * or, as one model per class, through ShowClasses; both end in ShowData, which swaps m_data under
 * the views and refreshes them. A non-null m_classes turns the header, tests, cross-validation and
 * JSON export towards class prediction. Table rows are those of the sorted proxy while term
 * numbers index the model, so selection code maps between them. Cross-validation runs on its own
 * thread over copies, and m_shownModel tells whether its result still belongs to the model shown.
 */
#include "ModelWindow.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStyleOptionHeader>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QCloseEvent>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "core/classify/ClassEvaluation.h"
#include "formats/ColumnLabel.h"
#include "core/evaluate/CrossValidation.h"
#include "core/evaluate/Folds.h"
#include "formats/ModelJson.h"
#include "ModelOverview.h"
#include "QtText.h"
#include "TableFile.h"
#include "TableNotice.h"
#include "TermPicture.h"
#include "TermTableModel.h"
#include "TermsCsv.h"
#include "core/model/Texts.h"

namespace torv {

namespace {

QString CountText(int part, int whole)
{
    return QStringLiteral("%1 из %2").arg(part).arg(whole);
}

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// The model keeps its table path as bytes in the file system's encoding, so it is decoded with
// decodeName, the reverse of the encodeName in OpenModelFile.
QString TableName(const Model& model) { return QFileInfo(QFile::decodeName(QByteArray::fromStdString(model.tablePath))).fileName(); }

// A share as people read it: a small fraction where the value is exactly
// one ("1/3"), else three decimals; the model keeps the exact double.
QString ShareText(double share)
{
    // The comparison is of exact doubles: a share computed as 1.0 / 3 prints as 1/3, while 0.333
    // matches no fraction and goes on to the decimals. Smaller denominators come first and gcd
    // drops unreduced pairs, so one half is found as 1/2, not as 2/4.
    for (int denominator = 2; denominator <= 10; ++denominator)
        for (int numerator = 1; numerator < denominator; ++numerator)
            if (std::gcd(numerator, denominator) == 1 && share == static_cast<double>(numerator) / denominator)
                return QStringLiteral("%1/%2").arg(numerator).arg(denominator);
    // Zeros go first, because the point becomes the last character once they are gone: 0.15 runs
    // through 0.150 to 0.15, and 1 through 1.000 and "1." to 1. A share of 0.0004 ends as 0 here,
    // and the last line then prints it with three significant digits.
    QString text = QString::number(share, 'f', 3);
    while (text.endsWith(QLatin1Char('0')) && text.contains(QLatin1Char('.')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A share too small for three decimals is not nothing.
    return text == QStringLiteral("0") && share > 0.0 ? QString::number(share, 'g', 3) : text;
}

// Besides the header, the cross-validation thread uses this text for its fold lines, so it must
// stay free of widgets and of window state.
QString MeansText(const ClassMeans& m)
{
    QString text = QStringLiteral("допуск %1, правка по %2 соседям, ")
                       .arg(Utf8(ValueText(m.tolerance)))
                       .arg(m.editNeighbours);
    // The voting rules exclude one another in this order: a positive soft value hides the nearest
    // flag, and majority is what remains when neither is set.
    if (m.rule.soft > 0.0)
        text += QStringLiteral("мягкое голосование %1").arg(Utf8(ValueText(m.rule.soft)));
    else
        text += m.rule.nearest ? QStringLiteral("ближайший терм") : QStringLiteral("большинство");
    text += QStringLiteral(", наименьший ранг %1").arg(m.rule.minRank);
    if (m.rule.confidence)
        text += QStringLiteral(", голос по надёжности терма");
    if (m.boxes)
        text += QStringLiteral(", коробки, отложено на отсев %1").arg(ShareText(m.boxPruneShare));
    return text;
}

// A table that shows all its lines: as high as its header and rows.
void FitHeight(QTableWidget& table)
{
    // Column widths are settled before row heights, since wrapped text gets its height from the
    // width of its column. The totals below are read after both, so the cells and labels must be
    // in place before this is called.
    table.resizeColumnsToContents();
    table.resizeRowsToContents();
    int height = table.horizontalHeader()->sizeHint().height() + 2 * table.frameWidth();
    for (int row = 0; row < table.rowCount(); ++row)
        height += table.rowHeight(row);
    int width = table.verticalHeader()->sizeHint().width() + 2 * table.frameWidth();
    for (int column = 0; column < table.columnCount(); ++column)
        width += table.columnWidth(column);
    table.setFixedHeight(height);
    // A narrow table gets a fixed width and a wide one may give way: 450 pixels of columns yield a
    // minimum and a maximum of 450, while 900 yield a minimum of 600 and a maximum of 900.
    table.setMinimumWidth(std::min(width, 600));
    table.setMaximumWidth(width);
}

}  // namespace

// The window stays a top-level one even with a parent, thanks to Qt::Window. The widgets are built
// once here and later calls only refill, show or hide them; those parented to the window or its
// layouts are deleted by Qt along with it.
ModelWindow::ModelWindow(QWidget* parent) : QMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("modelWindow"));
    setWindowTitle(QStringLiteral("TORV — модель"));
    resize(900, 680);

    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("modelHeader"));
    m_header->setWordWrap(true);
    m_header->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_classSelector = new QComboBox(this);
    m_classSelector->setObjectName(QStringLiteral("classSelector"));
    m_classBox = new QWidget(this);
    auto* classLayout = new QHBoxLayout(m_classBox);
    classLayout->setContentsMargins(0, 0, 0, 0);
    classLayout->addWidget(new QLabel(QStringLiteral("Класс:"), m_classBox));
    classLayout->addWidget(m_classSelector);
    classLayout->addStretch(1);
    m_classBox->hide();

    // Three layers stand behind the table: m_terms, whose row is the index of a term, the proxy
    // that reorders those rows, and the view, which sees proxy rows. The proxy compares the values
    // under kSortRole instead of the displayed text.
    m_terms = new TermTableModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_terms);
    m_sorted->setSortRole(TermTableModel::kSortRole);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("termTable"));
    m_table->setModel(m_sorted);
    // Turning sorting on sorts at once by whatever column the header has marked, so the starting
    // order by number is set after it.
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(TermTableModel::Number, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(false);
    // The viewport is watched rather than the table because its width is the room the columns
    // really have; it also changes when the vertical scroll bar comes or goes. The eventFilter
    // method picks up the resize.
    m_table->viewport()->installEventFilter(this);
    // The column sorted by takes the room of its mark.
    connect(m_table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &ModelWindow::FitColumns);

    // Two by two is just the starting size; ShowConfusion sets rows and columns anew for the
    // figures it gets. The scroll bars are off because FitHeight makes the table as high as its
    // content.
    m_confusion = new QTableWidget(2, 2, this);
    m_confusion->setObjectName(QStringLiteral("confusion"));
    m_confusion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_confusion->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_confusion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_measures = new QLabel(this);
    m_measures->setObjectName(QStringLiteral("measures"));
    m_measures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_measures->setWordWrap(true);
    m_measures->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_testBox = new QWidget(this);
    auto* testLayout = new QHBoxLayout(m_testBox);
    testLayout->setContentsMargins(0, 0, 0, 0);
    testLayout->addWidget(m_confusion, 0, Qt::AlignTop);
    // A line per fold would push the term table away: the figures scroll.
    auto* measuresScroll = new QScrollArea(this);
    measuresScroll->setObjectName(QStringLiteral("measuresScroll"));
    measuresScroll->setWidget(m_measures);
    measuresScroll->setWidgetResizable(true);
    measuresScroll->setFrameShape(QFrame::NoFrame);
    measuresScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The figures get between four and eight lines of text: at a line spacing of 16 pixels, 64 to
    // 128 pixels. Longer text, such as one line per fold, scrolls inside.
    measuresScroll->setMinimumHeight(m_measures->fontMetrics().lineSpacing() * 4);
    measuresScroll->setMaximumHeight(m_measures->fontMetrics().lineSpacing() * 8);
    testLayout->addWidget(measuresScroll, 1);
    m_testBox->setObjectName(QStringLiteral("testResult"));
    m_testBox->hide();

    m_picture = new TermPicture(this);
    // A long term scrolls a lane at a time.
    m_pictureScroll = new QScrollArea(this);
    m_pictureScroll->setObjectName(QStringLiteral("pictureScroll"));
    m_pictureScroll->setWidget(m_picture);
    m_pictureScroll->setWidgetResizable(true);
    m_pictureScroll->setFrameShape(QFrame::NoFrame);
    m_pictureScroll->verticalScrollBar()->setSingleStep(static_cast<int>(TermPlotLayout::kMinLaneHeight));
    m_coveredRows = new QPlainTextEdit(this);
    m_coveredRows->setObjectName(QStringLiteral("coveredRows"));
    m_coveredRows->setReadOnly(true);
    m_coveredRows->setMaximumHeight(m_coveredRows->fontMetrics().height() * 4);
    auto* termPage = new QWidget(this);
    auto* termLayout = new QVBoxLayout(termPage);
    termLayout->setContentsMargins(0, 0, 0, 0);
    termLayout->addWidget(m_pictureScroll, 1);
    termLayout->addWidget(m_coveredRows);
    m_overview = new ModelOverview(this);
    m_pictures = new QTabWidget(this);
    m_pictures->setObjectName(QStringLiteral("pictures"));
    // The term page must stay at index 0. AskSavePath, ShownPictureSize, Caption and PaintExport
    // take currentIndex() == 0 to mean the term picture and any other index to mean the overview.
    m_pictures->addTab(termPage, QStringLiteral("Терм"));
    m_pictures->addTab(m_overview, QStringLiteral("Обзор"));

    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(4, 4, 4, 0);
    topLayout->addWidget(m_header);
    topLayout->addWidget(m_classBox);
    topLayout->addWidget(m_table, 1);
    topLayout->addWidget(m_testBox);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(top);
    splitter->addWidget(m_pictures);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    setCentralWidget(splitter);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("cvProgress"));
    m_progress->setMaximumWidth(200);
    m_progress->hide();
    statusBar()->addPermanentWidget(m_progress);
    m_cvStopButton = new QPushButton(QStringLiteral("Остановить"), this);
    m_cvStopButton->setObjectName(QStringLiteral("cvStopButton"));
    m_cvStopButton->setToolTip(QStringLiteral("Остановить кросс-проверку"));
    m_cvStopButton->hide();
    connect(m_cvStopButton, &QPushButton::clicked, this, &ModelWindow::StopCrossValidation);
    statusBar()->addPermanentWidget(m_cvStopButton);
    m_tableNotice = new StatusNotice(statusBar());

    // The handler is a generic parameter so that methods of this class and QWidget::close both
    // fit. The checked flag that triggered sends is dropped, as is the text that CopySelectedTerms
    // returns.
    const auto command = [this](QMenu* menu, const char* name, const QString& text, auto handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Модель"));
    command(file, "openModel", QStringLiteral("Открыть модель…"), &ModelWindow::OpenModelCommand);
    file->addSeparator();
    command(file, "testOnTable", QStringLiteral("Проверить на таблице…"), &ModelWindow::TestOnTable);
    command(file, "crossValidate", QStringLiteral("Кросс-проверка…"), &ModelWindow::CrossValidateCommand);
    file->addSeparator();
    command(file, "exportJson", QStringLiteral("Экспорт модели (JSON)…"), &ModelWindow::ExportModelJson);
    command(file, "exportCsv", QStringLiteral("Экспорт термов (CSV)…"), &ModelWindow::ExportTermsCsv);
    command(file, "exportSvg", QStringLiteral("Экспорт рисунка (SVG)…"), &ModelWindow::ExportPictureSvg);
    command(file, "exportPng", QStringLiteral("Экспорт рисунка (PNG)…"), &ModelWindow::ExportPicturePng);
    file->addSeparator();
    command(file, "closeModel", QStringLiteral("Закрыть"), &QWidget::close);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Правка"));
    QAction* copy = command(edit, "copyTerms", QStringLiteral("Копировать"), &ModelWindow::CopySelectedTerms);
    copy->setShortcut(QKeySequence::Copy);

    // The selection model exists once setModel has run and would be replaced by another setModel,
    // taking this connection with it. That is why ShowData changes the content of m_terms and
    // leaves the view's model alone.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ModelWindow::ShowSelectedTerm);
    connect(m_overview, &ModelOverview::termPicked, this, &ModelWindow::SelectTerm);
    // A cleared selector reports index -1, and the class already on show needs no second load;
    // both are turned away here.
    connect(m_classSelector, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_classes && index >= 0 && index != m_shownClass)
            SelectClass(index);
    });
    // The empty state is reached by the same path as a real model. It touches the pictures, the
    // table, the selector and the test box, so it has to come after they are made.
    ShowModel(nullptr);
}

ModelWindow::~ModelWindow()
{
    // The worker holds a pointer to m_cvStop and its fold callback holds this window, so it must
    // have ended before the members go. No event loop runs here to deliver the finished handler,
    // which would otherwise delete the thread, so it is deleted here. The wait lasts until the
    // worker notices the request.
    if (m_cvThread != nullptr) {
        m_cvStop.Request();
        m_cvThread->wait();
        delete m_cvThread;
    }
}

void ModelWindow::showEvent(QShowEvent* event)
{
    // The first time it shows the window fits the screen it opens on, at
    // whatever scale: never larger than most of the free area.
    if (!m_placed && screen() != nullptr) {
        // Set once, so that hiding and showing the window again keeps the size and place the user
        // gave it.
        m_placed = true;
        const QRect free = screen()->availableGeometry();
        // Width and height are limited separately. On a free area of 1280 by 720 the limit is 1178
        // by 662, so the starting 900 by 680 becomes 900 by 662.
        const QSize fit = size().boundedTo(free.size() * 0.92);
        resize(fit);
        // The window is moved only if its frame sticks out, and then to the middle. The left and
        // top of the free area are added because a second screen or a panel makes them differ from
        // zero.
        if (!free.contains(frameGeometry()))
            move(free.left() + (free.width() - frameGeometry().width()) / 2, free.top() + (free.height() - frameGeometry().height()) / 2);
    }
    QMainWindow::showEvent(event);
}

void ModelWindow::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window; a cross-validation nobody sees would
    // still take the cores until its last fold.
    StopCrossValidation();
    QMainWindow::closeEvent(event);
}

void ModelWindow::ShowModel(std::unique_ptr<ModelData> data)
{
    // Takes ownership of a single model; null empties the window. m_classes is dropped before
    // ShowData runs, since ShowData and ShowHeader choose their form by it, and with it set the
    // old class test would stay on view.
    ForgetCrossValidation();
    m_classes.reset();
    m_shownClass = -1;
    {
        const QSignalBlocker quiet(m_classSelector);
        m_classSelector->clear();
    }
    m_classBox->hide();
    ShowData(std::move(data));
}

void ModelWindow::ShowClasses(std::unique_ptr<ClassSet> classes)
{
    // The set must not be null, as it is read right after the move; a set without classes is
    // allowed and shows no model. The cross-validation is dropped here and not in SelectClass: it
    // concerns the whole set, so switching between classes leaves a run and its figures valid.
    ForgetCrossValidation();
    // ShowData leaves the test box alone while m_classes is set, so a test of the previous model
    // has to be hidden here.
    m_testBox->hide();
    m_classes = std::move(classes);
    {
        const QSignalBlocker quiet(m_classSelector);
        m_classSelector->clear();
        // One arm of the choice is a temporary, so the result is a copy whose life the reference
        // extends. It serves just as a carrier of names for ColumnLabel, which takes a Model.
        const Model& named = m_classes->models.classes.empty() ? Model{} : m_classes->models.classes.front().model;
        for (std::size_t c = 0; c < m_classes->models.classes.size(); ++c) {
            const ClassModels::Class& one = m_classes->models.classes[c];
            Model labels = named;
            labels.columnNames = m_classes->columnNames;
            // The build counts columns from 0 and ColumnLabel from 1, so target column 4 of the
            // build is looked up as 5.
            m_classSelector->addItem(QStringLiteral("%1 = %2 (термов: %3, строк: %4)")
                                         .arg(Utf8(ColumnLabel(labels, m_classes->build.targetColumn + 1)), Utf8(one.valueText))
                                         .arg(one.model.terms.size())
                                         .arg(one.trainingRows));
        }
    }
    m_classBox->setVisible(!m_classes->models.classes.empty());
    m_shownClass = -1;
    if (!m_classes->models.classes.empty())
        SelectClass(0);
    else
        ShowData(nullptr);
}

void ModelWindow::SelectClass(int classIndex)
{
    // Called by the selector and by ShowClasses alike; an index outside the set changes nothing.
    // Because the call may not come from the selector, the selector is set here too, with its
    // signals blocked so that it does not call back.
    if (!m_classes || classIndex < 0 || classIndex >= static_cast<int>(m_classes->models.classes.size()))
        return;
    m_shownClass = classIndex;
    {
        const QSignalBlocker quiet(m_classSelector);
        m_classSelector->setCurrentIndex(classIndex);
    }
    // The class prediction's test stays; the per-term figures are the new class's.
    ShowData(std::make_unique<ModelData>(ClassModelData(*m_classes, classIndex)));
}

void ModelWindow::ShowData(std::unique_ptr<ModelData> data)
{
    // The views let go of the old data before it goes.
    m_picture->Show(nullptr, -1);
    m_overview->Show(nullptr);
    // The table model receives plain pointers into the new data. Moving the unique_ptr below hands
    // over ownership without moving the object, so they remain valid. The old data die at that
    // assignment, so the table must have switched to the new ones before it.
    m_terms->SetModel(data ? &data->model : nullptr, data ? &data->training : nullptr, data ? &data->written : nullptr);
    m_data = std::move(data);
    m_overview->Show(m_data.get());
    if (!m_classes)
        m_testBox->hide();
    ShowHeader();
    FitColumns();
    // Row 0 is the top line in the current sort order, which need not be the first term of the
    // model.
    if (m_data && !m_data->model.terms.empty())
        m_table->selectRow(0);
    // Called outright as well, because without a model or terms no row is selected and no signal
    // would clear the old picture and text.
    ShowSelectedTerm();
}

void ModelWindow::ShowHeader()
{
    if (!m_data) {
        m_header->setText(QStringLiteral("Нет модели."));
        return;
    }
    const Model& model = m_data->model;
    // Relies on the model having at least one target column; the first one stands for the target
    // here, in RunText and in the cross-validation request.
    const QString target = Utf8(ColumnLabel(model, model.targetColumns.front()));
    QString text = QStringLiteral("Таблица «%1», строк %2; ").arg(TableName(model)).arg(m_data->rowCount);
    if (m_classes) {
        text += QStringLiteral("модели всех классов %1: ").arg(target);
        for (std::size_t c = 0; c < m_classes->classNames.size(); ++c)
            text += (c ? QStringLiteral(", ") : QString()) + Utf8(m_classes->classNames[c]);
        text += QStringLiteral("; средства %1: %2. Показан класс %3 = %4, термов %5.")
                    .arg(m_classes->tuned ? QStringLiteral("подобраны") : QStringLiteral("заданы"), MeansText(m_classes->means), target,
                         QtFromCore(model.valueText))
                    .arg(model.terms.size());
    } else {
        QString mode = model.inverse ? QStringLiteral("обратная модель") : QStringLiteral("точная модель");
        if (model.tolerance > 0)
            mode += QStringLiteral(" с допуском %1").arg(Utf8(ValueText(model.tolerance)));
        // Each arg call fills the lowest numbers still open, so the calls must keep the order of
        // the marks: target, sign and value take %1 to %3, then come the target rows, the mode and
        // the number of terms.
        text += QStringLiteral("цель %1 %2 %3 (целевых строк %4); %5, термов %6.")
                    .arg(target, model.inverse ? QStringLiteral("≠") : QStringLiteral("="), QtFromCore(model.valueText))
                    .arg(m_data->training.classRows)
                    .arg(mode)
                    .arg(model.terms.size());
    }
    m_header->setText(text);
}

// What a heading needs to show whole. The header's own size hint keeps room
// for the sort mark in every column; only the sorted one shows it, and six
// test columns' marks would take the room of a readable condition.
int ModelWindow::HeadingWidth(int column) const
{
    const QHeaderView* header = m_table->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = Qt::Horizontal;
    option.section = column;
    option.text = m_sorted->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // The headings of the selected line's columns are drawn bold.
    QFont bold = header->font();
    bold.setBold(true);
    option.fontMetrics = QFontMetrics(bold);
    // A mark in the option makes the style add room for it. The direction does not matter for the
    // width, so SortDown serves for both orders.
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == column)
        option.sortIndicator = QStyleOptionHeader::SortDown;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

void ModelWindow::FitColumns()
{
    // QTableView declares sizeHintForColumn protected while its base class has it public. Calling
    // through the base reference still reaches the table's own version.
    const QAbstractItemView& cells = *m_table;
    for (int column = 0; column < m_sorted->columnCount(); ++column)
        m_table->setColumnWidth(column, std::max(cells.sizeHintForColumn(column), HeadingWidth(column)));
    // Remembers the width the conditions would like before StretchConditions overwrites it. Later
    // resizes start from this value, so a column squeezed once can grow again.
    m_conditionWidth = m_table->columnWidth(TermTableModel::Condition);
    StretchConditions();
}

// The conditions take the room the other columns leave, so that the table
// fits the window; a longer condition is cut short there, whole in its tip
// and factor by factor in its picture. Only where the room is narrower than a readable
// stretch of conditions does the table scroll sideways.
void ModelWindow::StretchConditions()
{
    // The table may have no such column, for instance while there is no model to show.
    if (m_sorted->columnCount() <= TermTableModel::Condition)
        return;
    int others = 0;
    for (int column = 0; column < m_sorted->columnCount(); ++column)
        if (column != TermTableModel::Condition)
            others += m_table->columnWidth(column);
    const int room = m_table->viewport()->width() - others;
    // With a viewport of 800 pixels, other columns of 500 and an average character of 7, readable
    // is at most 168 and the column takes the free 300. If the others need 700, the room is 100,
    // the column keeps 168 and the table scrolls. Conditions that want just 120 lower the minimum
    // to 120.
    const int readable = std::min(m_conditionWidth, m_table->fontMetrics().averageCharWidth() * 24);
    m_table->setColumnWidth(TermTableModel::Condition, std::max(readable, room));
}

bool ModelWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only observed; the event goes on to the base class, so the viewport still
    // handles it itself.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        StretchConditions();
    return QMainWindow::eventFilter(watched, event);
}

void ModelWindow::SelectTerm(int termIndex)
{
    // Takes an index into the model's terms, as the overview reports it, and ignores one out of
    // range. The index is mapped to the line where the sorting has put the term, and the change of
    // current row then brings up its picture.
    if (!m_data || termIndex < 0 || termIndex >= static_cast<int>(m_data->model.terms.size()))
        return;
    m_table->selectRow(m_sorted->mapFromSource(m_terms->index(termIndex, 0)).row());
}

void ModelWindow::ShowSelectedTerm()
{
    // Follows the current row, not the selection: several lines may be selected for copying, yet
    // one term is drawn. An invalid index, as with an empty table, becomes -1, which clears the
    // picture and the overview's mark.
    const QModelIndex current = m_sorted->mapToSource(m_table->currentIndex());
    const int term = m_data && current.isValid() ? current.row() : -1;
    m_picture->Show(m_data.get(), term);
    m_pictureScroll->verticalScrollBar()->setValue(0);
    m_overview->MarkTerm(term);
    if (term < 0) {
        m_coveredRows->setPlainText(m_data ? QString() : QStringLiteral("Нет модели: ни один расчёт ещё не дошёл до отчёта."));
        return;
    }
    // The covered rows and the written entries run parallel to the model's terms, so one index
    // serves for the three.
    const std::vector<int>& rows = m_data->coveredRows[term];
    const QString note = WrittenNote(m_data->model, m_data->model.terms[term], m_data->written[term]);
    m_coveredRows->setPlainText(QStringLiteral("Терм %1 покрывает строки (%2): %3")
                                    .arg(m_data->model.terms[term].number)
                                    .arg(rows.size())
                                    .arg(QString::fromStdString(RowList(rows))) +
                                (note.isEmpty() ? QString() : QStringLiteral("\n") + note));
}

QString ModelWindow::CopySelectedTerms()
{
    // The selection lists rows in no promised order, so they are sorted by line and the copy reads
    // as the table does on screen. With nothing selected there is no heading line either, and the
    // text is empty.
    QModelIndexList selected = m_table->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString text;
    // Writes one line with tabs between the cells. The caller passes a function from column to
    // text, so the heading and the terms share the same layout.
    const auto line = [this, &text](auto cell) {
        for (int column = 0; column < m_sorted->columnCount(); ++column) {
            if (column > 0)
                text += QLatin1Char('\t');
            text += cell(column);
        }
        text += QLatin1Char('\n');
    };
    // Headings come from kTitleRole, while the table itself displays those of DisplayRole.
    if (!selected.isEmpty())
        line([this](int column) { return m_sorted->headerData(column, Qt::Horizontal, TermTableModel::kTitleRole).toString(); });
    for (const QModelIndex& row : selected)
        line([this, &row](int column) { return m_sorted->index(row.row(), column).data(Qt::DisplayRole).toString(); });
    QApplication::clipboard()->setText(text);
    return text;
}

void ModelWindow::Message(const QString& text) { Prompts::Message(this, QtFromCore(Texts::AppTitle()), text); }

void ModelWindow::TestOnTable()
{
    if (!m_data)
        return Message(QStringLiteral("Нет модели: сначала выполните расчёт."));
    const QString folder = QFileInfo(QFile::decodeName(QByteArray::fromStdString(m_data->model.tablePath))).absolutePath();
    const std::optional<QString> path =
        Prompts::OpenFileName(this, TableFileFilters(), m_data->model.tablePath.empty() ? QString() : folder);
    if (!path)
        return;
    // The model says by its column names, present or not, how the table is to be read, just as in
    // OpenModelFile. The table object has to outlive ShowTest, which works on a view of it.
    const TableFile table = ReadTableFile(*path, !m_data->model.columnNames.empty());
    // The reader's messages are shown before the check, so that the user also learns why a table
    // did not load.
    for (const QString& message : table.messages)
        Message(message);
    if (!table.loaded)
        return;
    m_tableNotice->Show(table.notice);
    ShowTest(QFileInfo(*path).fileName(), ViewOf(*table.work));
}

void ModelWindow::OpenModelCommand()
{
    if (const std::optional<QString> path =
            Prompts::OpenFileName(this, {{QStringLiteral("Модель JSON"), QStringLiteral("*.json")}}))
        OpenModelFile(*path);
}

// Returns true once the model is shown. The steps that can fail come before ShowModel, so after a
// false return the previous model, its test and a running cross-validation are as they were.
bool ModelWindow::OpenModelFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Message(QStringLiteral("Не открывается файл модели %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    const QByteArray json = file.readAll();
    Model model;
    try {
        model = ModelFromJson(std::string_view(json.constData(), static_cast<std::size_t>(json.size())));
    } catch (const ModelFormatError& error) {
        Message(QStringLiteral("Файл %1 — не модель: %2").arg(QDir::toNativeSeparators(path), Utf8(error.what())));
        return false;
    }
    // The pictures and measures need the table's rows: the one the model
    // names, else one the user picks.
    QString tablePath = QFile::decodeName(QByteArray::fromStdString(model.tablePath));
    if (tablePath.isEmpty() || !QFileInfo(tablePath).isFile()) {
        Message(QStringLiteral("Таблица модели «%1» не найдена: выберите таблицу, на которой показать модель.")
                    .arg(QDir::toNativeSeparators(tablePath)));
        const std::optional<QString> chosen = Prompts::OpenFileName(this, TableFileFilters(), QFileInfo(path).absolutePath());
        if (!chosen)
            return false;
        tablePath = *chosen;
    }
    const TableFile table = ReadTableFile(tablePath, !model.columnNames.empty());
    for (const QString& message : table.messages)
        Message(message);
    if (!table.loaded)
        return false;
    const TableView view = ViewOf(*table.work);
    // The model refers to its columns by number, so a table with another column count is refused.
    // A different number of rows merely changes the figures, so it gets a message and the model is
    // shown.
    if (view.columnCount != model.columnCount) {
        Message(QStringLiteral("Таблица «%1» содержит столбцов: %2, а модель построена на таблице со столбцами: %3.")
                    .arg(QFileInfo(tablePath).fileName())
                    .arg(view.columnCount)
                    .arg(model.columnCount));
        return false;
    }
    if (view.rowCount != model.rowCount)
        Message(QStringLiteral("Таблица «%1» содержит строк: %2, а модель построена на таблице со строками: %3; "
                               "меры и отметки — на этой таблице.")
                    .arg(QFileInfo(tablePath).fileName())
                    .arg(view.rowCount)
                    .arg(model.rowCount));
    // The model now names the table it is shown on. The header, the folder proposed for saving and
    // the starting folder of the next test follow this path.
    model.tablePath = std::string(QFile::encodeName(tablePath).constData());
    // Asked before ShowModel, which requests the stop, so that the status line can mention the run
    // that was cut off.
    const bool endsCrossValidation = IsCrossValidating();
    ShowModel(std::make_unique<ModelData>(MakeModelData(std::move(model), view)));
    // What reading the table changed outweighs where the model came from.
    if (!table.notice.line.isEmpty())
        m_tableNotice->Show(table.notice);
    else
        statusBar()->showMessage(QStringLiteral("Модель из %1%2")
                                     .arg(QDir::toNativeSeparators(path),
                                          endsCrossValidation ? QStringLiteral("; кросс-проверка остановлена.") : QString()),
                                 10000);
    return true;
}

void ModelWindow::ShowConfusion(const QStringList& rows, const QStringList& columns, const std::vector<std::vector<int>>& counts)
{
    // Rows are the actual groups and columns the predicted ones, and counts must fit the labels
    // given. clear() removes old cells and labels, the table then owns the new items, and
    // FitHeight comes last because it measures them.
    m_confusion->clear();
    m_confusion->setRowCount(static_cast<int>(rows.size()));
    m_confusion->setColumnCount(static_cast<int>(columns.size()));
    m_confusion->setVerticalHeaderLabels(rows);
    m_confusion->setHorizontalHeaderLabels(columns);
    for (std::size_t row = 0; row < counts.size(); ++row)
        for (std::size_t column = 0; column < counts[row].size(); ++column) {
            auto* item = new QTableWidgetItem(QString::number(counts[row][column]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_confusion->setItem(static_cast<int>(row), static_cast<int>(column), item);
        }
    FitHeight(*m_confusion);
    m_confusion->show();
    m_testBox->show();
}

void ModelWindow::ShowTest(const QString& tableName, const TableView& table)
{
    if (table.columnCount != m_data->model.columnCount)
        return Message(QStringLiteral("Таблица «%1» содержит столбцов: %2, а модель построена на таблице со столбцами: %3.")
                           .arg(tableName)
                           .arg(table.columnCount)
                           .arg(m_data->model.columnCount));
    // The shown model is evaluated in both cases. With classes it fills just the test columns of
    // the table, while the matrix and the text below come from the prediction over the classes.
    Evaluation test = Evaluate(m_data->model, table);
    if (m_classes) {
        // The class prediction over every class, as the batch command's apply counts it.
        const TableRows rows = RowsOf(table);
        // The list of row positions to predict, here the whole table: for three rows it holds 0,
        // 1, 2.
        std::vector<int> all(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r)
            all[r] = static_cast<int>(r);
        const ClassConfusion c = EvaluateClasses(m_classes->models, rows, all, m_classes->build.targetColumn,
                                                 m_classes->means.rule, m_classes->ClassValues());
        QStringList labels;
        for (const std::string& name : m_classes->classNames)
            labels << Utf8(name);
        QStringList actual;
        QStringList predicted;
        for (const QString& label : labels) {
            actual << QStringLiteral("Факт %1").arg(label);
            predicted << QStringLiteral("Прогноз %1").arg(label);
        }
        ShowConfusion(actual, predicted, c.counts);
        QString text = QStringLiteral("Прогноз классов на «%1»: строк %2, верно %3\nДоля верных %4")
                           .arg(tableName)
                           .arg(c.Rows())
                           .arg(c.Correct())
                           .arg(MeasureText(c.Accuracy()));
        if (c.unknownRows > 0)
            text += QStringLiteral("\nСтрок класса, для которого нет модели: %1").arg(c.unknownRows);
        text += QStringLiteral("\nТермы класса %1 на этой таблице — в столбцах «Тест».").arg(QtFromCore(m_data->model.valueText));
        m_measures->setText(text);
    } else {
        const Confusion& c = test.confusion;
        // The upper line holds the target rows, the lower one the others; the left column holds
        // what a term covers. With tp 30, fn 10, fp 5 and tn 55, 85 of 100 rows are on the
        // diagonal and accuracy is 0.85.
        ShowConfusion({QStringLiteral("Целевая строка"), QStringLiteral("Нецелевая строка")},
                      {QStringLiteral("Покрыта термом"), QStringLiteral("Не покрыта")}, {{c.tp, c.fn}, {c.fp, c.tn}});
        const Measures& m = test.measures;
        m_measures->setText(QStringLiteral("Проверка на «%1»: строк %2, целевых %3\n"
                                           "Доля верных %4   Точность %5   Полнота %6   F1 %7")
                                .arg(tableName)
                                .arg(test.rows)
                                .arg(CountText(test.classRows, test.rows))
                                .arg(MeasureText(m.accuracy), MeasureText(m.precision), MeasureText(m.recall), MeasureText(m.f1)));
    }
    // The new columns keep the term shown.
    const QModelIndex shown = m_sorted->mapToSource(m_table->currentIndex());
    // The evaluation is moved away here, so the matrix and text that refer to it are finished
    // first. From the index saved above just the row number is used, and a fresh index is asked of
    // the model for the selection.
    m_terms->SetTest(std::move(test));
    if (shown.isValid())
        m_table->selectRow(m_sorted->mapFromSource(m_terms->index(shown.row(), 0)).row());
    FitColumns();
}

void ModelWindow::ForgetCrossValidation()
{
    // A running cross-validation carries the number it started with. If it began at 3 and this
    // call makes it 4, the finished handler sees the difference and drops the figures. Whatever
    // replaces the model or the class set must come through here.
    ++m_shownModel;
    StopCrossValidation();
}

void ModelWindow::StopCrossValidation()
{
    if (!IsCrossValidating())
        return;
    // This is a request, not a wait: the window stays responsive and the finished handler tidies
    // up once the thread has ended. Disabling the button shows that the request was taken.
    m_cvStop.Request();
    m_cvStopButton->setEnabled(false);
}

void ModelWindow::CrossValidateCommand()
{
    if (!m_data)
        return Message(QStringLiteral("Нет модели: сначала выполните расчёт."));
    if (IsCrossValidating())
        return;
    bool ok = false;
    // The upper limit is raised to 2 so that the dialog's range is valid even for a table of one
    // row. StartCrossValidation then refuses the 2, as it exceeds the row count.
    const int folds = QInputDialog::getInt(this, QStringLiteral("Кросс-проверка"), QStringLiteral("Число частей (folds):"), 5, 2,
                                           std::max(2, m_data->rowCount), 1, &ok);
    if (ok)
        StartCrossValidation(folds);
}

void ModelWindow::StartCrossValidation(int folds)
{
    // Asked again although the command has checked: the dialog ran an event loop of its own in
    // between, and the method can also be called without it.
    if (!m_data || IsCrossValidating())
        return;
    if (folds < 2 || folds > m_data->rowCount)
        return Message(QStringLiteral("Число частей — от 2 до числа строк таблицы (%1).").arg(m_data->rowCount));
    m_progress->setRange(0, folds);
    m_progress->setValue(0);
    m_progress->show();
    // A request left from an earlier run would end the new one at once. It is cleared while no
    // worker is running that could still need to see it.
    m_cvStop.Clear();
    m_cvStopButton->setEnabled(true);
    m_cvStopButton->show();
    const QString underWay = QStringLiteral("Кросс-проверка: частей %1…").arg(folds);
    statusBar()->showMessage(underWay);
    // The thread works on copies: the window may show another model meanwhile.
    struct Result {
        QStringList rows;
        QStringList columns;
        std::vector<std::vector<int>> counts;
        QString text;
        bool refused = false;
        bool stopped = false;
    };
    // Shared by the worker, which fills it, and the finished handler, which reads it after the
    // thread has ended; that order makes a lock needless. Stopped and refused runs leave counts
    // empty and put their explanation in text.
    auto result = std::make_shared<Result>();
    // Each fold's end moves the bar, on the window's thread.
    const auto foldDone = [this] {
        // The call is queued to the thread of the bar, because widgets may be touched just there.
        // The old value is read there too, so steps that arrive close together still add up one by
        // one.
        QMetaObject::invokeMethod(m_progress, [bar = m_progress] { bar->setValue(bar->value() + 1); });
    };
    if (m_classes) {
        const ClassSet& set = *m_classes;
        // A copy of the build gets the window's stop flag; the set itself remains unchanged. Rows,
        // names and build are captured by value, so the window may drop the class set while the
        // thread works.
        ClassBuild build = set.build;
        build.stop = &m_cvStop;
        m_cvThread = QThread::create([result, rows = set.rows, build, tune = set.tuned, names = set.classNames, folds,
                                      foldDone, stop = &m_cvStop] {
            const ClassMeans means{build.tolerance, build.editNeighbours, {}, build.boxes, build.boxPruneShare};
            const ClassCrossValidation cv = CrossValidateClasses(rows, build, means, tune, folds, kDefaultFoldSeed, {}, foldDone);
            // Stopped part-way, some folds' classes have no terms: no figures.
            if (stop->Requested()) {
                result->text = QStringLiteral("Кросс-проверка остановлена.");
                result->stopped = true;
                return;
            }
            for (const std::string& name : names) {
                result->rows << QStringLiteral("Факт %1").arg(Utf8(name));
                result->columns << QStringLiteral("Прогноз %1").arg(Utf8(name));
            }
            result->counts = cv.confusion.counts;
            QString text = QStringLiteral("Кросс-проверка прогноза классов: частей %1, зерно %2; доля верных %3 (%4 из %5)")
                               .arg(cv.folds)
                               .arg(cv.seed)
                               .arg(MeasureText(cv.confusion.Accuracy()))
                               .arg(cv.confusion.Correct())
                               .arg(cv.confusion.Rows());
            // Means and results are parallel lists over the folds, and the text counts the folds
            // from 1.
            for (std::size_t f = 0; f < cv.perFold.size(); ++f)
                text += QStringLiteral("\nЧасть %1: строк %2, верно %3, доля %4; %5")
                            .arg(f + 1)
                            .arg(cv.perFold[f].Rows())
                            .arg(cv.perFold[f].Correct())
                            .arg(MeasureText(cv.perFold[f].Accuracy()), MeansText(cv.chosen[f]));
            result->text = text;
        });
    } else {
        const Model& model = m_data->model;
        // The model's own run again, on the folds.
        RunRequest request;
        // The model numbers its columns from 1 and a run request from 0, so target column 5
        // becomes 4, and the masked columns shift the same way.
        request.targetColumns = {model.targetColumns.front() - 1};
        for (int column : model.maskColumns)
            request.maskColumns.push_back(column - 1);
        request.value = model.value;
        request.valueText = model.valueText;
        request.inverse = model.inverse;
        request.tolerance = model.tolerance;
        // The folds are run for their figures alone and must leave no output files behind.
        request.writeFiles = false;
        m_cvThread = QThread::create([result, values = m_data->values, rowCount = m_data->rowCount,
                                      columnCount = m_data->columnCount, request, folds, foldDone, stop = &m_cvStop] {
            // The view is made inside the thread over the lambda's own copy of the values, which
            // lives as long as the run. A view of m_data would dangle once another model is shown.
            const TableView table{values.data(), static_cast<std::size_t>(columnCount), rowCount, columnCount};
            const CrossValidationRun run = CrossValidate(table, request, folds, kDefaultFoldSeed, foldDone, stop);
            // Two kinds of early end are told apart: the user's stop here, and below a run that
            // yields no model. Folds count from 1, so a stop during fold 3 of 5 reports 2
            // finished.
            if (run.stopped && run.stopped->end == RunEnd::Stopped) {
                result->text = QStringLiteral("Кросс-проверка остановлена: закончено частей %1 из %2.")
                                   .arg(run.stoppedFold - 1)
                                   .arg(folds);
                result->stopped = true;
                return;
            }
            if (run.stopped) {
                // As the batch command: the fold, and the run's messages; a
                // fold's status would name a Torv.txt that no fold writes.
                QString text = QStringLiteral("Кросс-проверка не выполнена");
                // Without a fold number the failure belongs to no particular part, and the
                // sentence ends without naming one.
                if (run.stoppedFold > 0)
                    text += QStringLiteral(": часть %1 из %2 — нет модели для оценки").arg(run.stoppedFold).arg(folds);
                text += QLatin1Char('.');
                for (const std::string& message : run.stopped->messages)
                    text += QLatin1Char('\n') + QtFromCore(message);
                if (run.stopped->end != RunEnd::Reported && !run.stopped->status.empty())
                    text += QLatin1Char('\n') + QtFromCore(run.stopped->status);
                result->text = text;
                result->refused = true;
                return;
            }
            const CrossValidation& v = run.validation;
            const Confusion& c = v.confusion;
            result->rows = {QStringLiteral("Целевая строка"), QStringLiteral("Нецелевая строка")};
            result->columns = {QStringLiteral("Покрыта термом"), QStringLiteral("Не покрыта")};
            result->counts = {{c.tp, c.fn}, {c.fp, c.tn}};
            QString text = QStringLiteral("Кросс-проверка: частей %1, зерно %2\nДоля верных %3   Точность %4   Полнота %5   F1 %6")
                               .arg(v.folds)
                               .arg(v.seed)
                               .arg(MeasureText(v.measures.accuracy), MeasureText(v.measures.precision),
                                    MeasureText(v.measures.recall), MeasureText(v.measures.f1));
            for (const FoldOutcome& f : v.perFold)
                text += QStringLiteral("\nЧасть %1: обучающих строк %2, термов %3, доля верных %4")
                            .arg(f.fold)
                            .arg(f.trainingRows)
                            .arg(f.termCount)
                            .arg(MeasureText(f.evaluation.measures.accuracy));
            result->text = text;
        });
    }
    connect(m_cvThread, &QThread::finished, this, [this, result, underWay, model = m_shownModel] {
        // With the window as context this runs on its thread. The finished signal comes shortly
        // before the thread has really ended, and deleting a QThread that still runs is fatal,
        // hence the wait. Resetting the pointer tells the destructor that nothing is left to wait
        // for.
        m_cvThread->wait();
        delete m_cvThread;
        m_cvThread = nullptr;
        m_progress->hide();
        m_cvStopButton->hide();
        // What the model shown in its place said in the bar stays there.
        if (model == m_shownModel || statusBar()->currentMessage() == underWay)
            statusBar()->showMessage(result->stopped   ? QStringLiteral("Кросс-проверка остановлена.")
                                     : result->refused ? QStringLiteral("Кросс-проверка не выполнена.")
                                                       : QStringLiteral("Кросс-проверка закончена."),
                                     10000);
        // Figures of a model no longer shown would pass for the new one's.
        if (model != m_shownModel) {
            // Sent on this path too, so a listener learns of the end whether or not the figures
            // were shown.
            emit crossValidated();
            return;
        }
        // Without figures no matrix shows, not even an earlier one.
        if (!result->counts.empty())
            ShowConfusion(result->rows, result->columns, result->counts);
        m_confusion->setVisible(!result->counts.empty());
        m_measures->setText(result->text);
        m_testBox->show();
        emit crossValidated();
    });
    // Started after the connection is made, so that even a very short run has its end handled.
    m_cvThread->start();
}

std::optional<QString> ModelWindow::AskSavePath(const QString& caption, const QString& filterName, const QString& pattern,
                                                const QString& suffix)
{
    // Guards the exports: they go on only with a path in hand, and can then read m_data without
    // checking it again.
    if (!m_data) {
        Message(QStringLiteral("Нет модели: сначала выполните расчёт."));
        return std::nullopt;
    }
    // Proposed beside the table the model was found on.
    const QFileInfo table(QFile::decodeName(QByteArray::fromStdString(m_data->model.tablePath)));
    // The name grows by parts: for data.csv, class yes, term 3 and an SVG picture it becomes
    // data.class-yes.term-3.svg. The term is added for pictures alone, and only if the term page
    // is in front and shows one.
    QString name = table.completeBaseName();
    if (m_classes)
        name += QStringLiteral(".class-") + QtFromCore(m_data->model.valueText);
    if (m_pictures->currentIndex() == 0 && m_picture->TermIndex() >= 0 && (suffix == QStringLiteral(".svg") || suffix == QStringLiteral(".png")))
        name += QStringLiteral(".term-%1").arg(m_data->model.terms[m_picture->TermIndex()].number);
    name += suffix;
    return Prompts::SaveFileName(this, caption, {filterName, pattern},
                                 m_data->model.tablePath.empty() ? name : QDir(table.absolutePath()).filePath(name));
}

bool ModelWindow::WriteFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target at commit. A failed opening, a
    // short write or a failed commit therefore leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Message(QStringLiteral("Файл «%1» не записан: %2").arg(path, file.errorString()));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("Сохранено: %1").arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
    return true;
}

void ModelWindow::ExportModelJson()
{
    if (const auto path = AskSavePath(QStringLiteral("Экспорт модели"), QStringLiteral("Модель JSON"), QStringLiteral("*.json"),
                                      QStringLiteral(".model.json"))) {
        // Class models go out whole, beside the run's model, so that `torv apply` predicts with them.
        const std::string json = m_classes ? ModelToJson(m_classes->runModel, ModelClasses{m_classes->models, m_classes->means})
                                           : ModelToJson(m_data->model);
        WriteFile(*path, QByteArray::fromStdString(json));
    }
}

void ModelWindow::ExportTermsCsv()
{
    if (const auto path = AskSavePath(QStringLiteral("Экспорт термов"), QStringLiteral("Термы CSV"), QStringLiteral("*.csv"),
                                      QStringLiteral(".terms.csv"))) {
        // Without a test the CSV writer gets a null pointer; otherwise it gets the evaluation last
        // handed over by ShowTest.
        const Evaluation* test = m_terms->Test() ? &*m_terms->Test() : nullptr;
        WriteFile(*path, QByteArray::fromStdString(TermsCsv(m_data->model, m_data->training, test)));
    }
}

QSize ModelWindow::ShownPictureSize() const
{
    // Offered as the starting size in the export dialog, so that accepting it gives the picture as
    // large as on screen.
    return m_pictures->currentIndex() == 0 ? m_picture->size() : m_overview->size();
}

QString ModelWindow::RunText() const
{
    // Needs a model. Caption checks for one itself, and ExportPicture gets here only after
    // AskSavePath has found one.
    const Model& model = m_data->model;
    return QStringLiteral("%1, %2 %3 %4")
        .arg(TableName(model), Utf8(ColumnLabel(model, model.targetColumns.front())),
             model.inverse ? QStringLiteral("≠") : QStringLiteral("="), QtFromCore(model.valueText));
}

QString ModelWindow::Caption() const
{
    if (!m_data)
        return {};
    const Model& model = m_data->model;
    const QString of = RunText();
    if (m_pictures->currentIndex() != 0)
        return QStringLiteral("Обзор модели (%1): термов %2").arg(of).arg(model.terms.size());
    // With no term chosen, the caption names the run alone and PaintExport leaves the space below
    // it blank.
    if (m_picture->TermIndex() < 0)
        return of;
    const Term& term = model.terms[m_picture->TermIndex()];
    return QStringLiteral("Терм %1 (%2): %3").arg(term.number).arg(of, Utf8(TermCondition(model, term)));
}

double ModelWindow::CaptionHeight(QPainter& painter, double width) const
{
    // Measured with the painter that will draw, since text size depends on its device. The margins
    // are 8 at the sides and 4 above and below: at a width of 400 the text wraps at 384, and two
    // lines of 15 give 38. The height of 10000 leaves long conditions uncut, and a very small
    // width is held at 1.
    const QRectF room(8, 4, std::max(1.0, width - 16), 10000);
    return painter.boundingRect(room, Qt::AlignLeft | Qt::TextWordWrap, Caption()).height() + 8;
}

void ModelWindow::PaintExport(QPainter& painter, QSizeF size) const
{
    // The ground is painted first because a new QImage holds undefined pixels.
    painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    if (!m_data)
        return;
    const double caption = CaptionHeight(painter, size.width());
    painter.setPen(Qt::black);
    painter.drawText(QRectF(8, 4, std::max(1.0, size.width() - 16), caption), Qt::AlignLeft | Qt::TextWordWrap, Caption());
    painter.save();
    // The origin moves below the caption, so the pictures draw from their own zero point; restore
    // puts it back. The picture gets the height left over, at least 1 even where the caption fills
    // the page.
    painter.translate(0, caption);
    const QSizeF picture(size.width(), std::max(1.0, size.height() - caption));
    if (m_pictures->currentIndex() != 0)
        ModelOverview::Paint(painter, picture, *m_data);
    else if (m_picture->TermIndex() >= 0)
        TermPicture::Paint(painter, picture, *m_data, m_picture->TermIndex());
    painter.restore();
}

void ModelWindow::ExportPicture(bool svg)
{
    const auto path = svg ? AskSavePath(QStringLiteral("Экспорт рисунка"), QStringLiteral("Рисунок SVG"), QStringLiteral("*.svg"),
                                        QStringLiteral(".svg"))
                          : AskSavePath(QStringLiteral("Экспорт рисунка"), QStringLiteral("Рисунок PNG"), QStringLiteral("*.png"),
                                        QStringLiteral(".png"));
    // Cancelling either dialog ends the export before a file is touched.
    if (!path)
        return;
    const std::optional<PictureSize> size = Prompts::AskPictureSize(this, {ShownPictureSize(), 96});
    if (!size)
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size->pixels);
        generator.setResolution(size->dpi);
        // View box and size are equal, so one drawing unit is one pixel and PaintExport works in
        // the same measures as for PNG.
        generator.setViewBox(QRect(QPoint(0, 0), size->pixels));
        // Qt writes the title as given, so it is escaped here; the run's
        // table, target and value, without the conditions of a term.
        generator.setTitle(QStringLiteral("TORV: %1").arg(RunText()).toHtmlEscaped());
        // The painter is declared after the generator and so destroyed first, which ends the
        // drawing. The SVG is complete in the buffer when this block closes, before WriteFile
        // reads the bytes.
        QPainter painter(&generator);
        PaintExport(painter, size->pixels);
    } else {
        QImage image(size->pixels, QImage::Format_RGB32);
        // Qt keeps the resolution per metre and an inch is 0.0254 m: 96 dpi become 3780 dots. This
        // changes the printed size, not the number of pixels.
        const int dotsPerMeter = qRound(size->dpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        {
            // The inner block ends the painter before the image is saved, so that no drawing is
            // still open on it.
            QPainter painter(&image);
            PaintExport(painter, image.size());
        }
        image.save(&buffer, "PNG");
    }
    WriteFile(*path, bytes);
}

void ModelWindow::ExportPictureSvg() { ExportPicture(true); }

void ModelWindow::ExportPicturePng() { ExportPicture(false); }

}  // namespace torv
