#include "ModelWindow.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ModelJson.h"
#include "ModelOverview.h"
#include "Prompts.h"
#include "QtText.h"
#include "TableFile.h"
#include "TermPicture.h"
#include "TermTableModel.h"
#include "TermsCsv.h"
#include "Texts.h"

namespace torv {

namespace {

QString CountText(int part, int whole)
{
    return QStringLiteral("%1 из %2").arg(part).arg(whole);
}

}  // namespace

ModelWindow::ModelWindow(QWidget* parent) : QMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("modelWindow"));
    setWindowTitle(QStringLiteral("TORV — модель"));
    resize(900, 680);

    m_terms = new TermTableModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_terms);
    m_sorted->setSortRole(TermTableModel::kSortRole);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("termTable"));
    m_table->setModel(m_sorted);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(TermTableModel::Number, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(false);

    m_confusion = new QTableWidget(2, 2, this);
    m_confusion->setObjectName(QStringLiteral("confusion"));
    m_confusion->setHorizontalHeaderLabels({QStringLiteral("Покрыта термом"), QStringLiteral("Не покрыта")});
    m_confusion->setVerticalHeaderLabels({QStringLiteral("Целевая строка"), QStringLiteral("Нецелевая строка")});
    m_confusion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_confusion->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_confusion->setFixedHeight(m_confusion->horizontalHeader()->sizeHint().height() + 2 * m_table->verticalHeader()->defaultSectionSize() + 6);
    m_confusion->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_measures = new QLabel(this);
    m_measures->setObjectName(QStringLiteral("measures"));
    m_measures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* testBox = new QWidget(this);
    auto* testLayout = new QHBoxLayout(testBox);
    testLayout->setContentsMargins(0, 0, 0, 0);
    testLayout->addWidget(m_confusion);
    testLayout->addWidget(m_measures, 1);
    testBox->setObjectName(QStringLiteral("testResult"));
    testBox->hide();

    m_picture = new TermPicture(this);
    m_coveredRows = new QPlainTextEdit(this);
    m_coveredRows->setObjectName(QStringLiteral("coveredRows"));
    m_coveredRows->setReadOnly(true);
    m_coveredRows->setMaximumHeight(m_coveredRows->fontMetrics().height() * 4);
    auto* termPage = new QWidget(this);
    auto* termLayout = new QVBoxLayout(termPage);
    termLayout->setContentsMargins(0, 0, 0, 0);
    termLayout->addWidget(m_picture, 1);
    termLayout->addWidget(m_coveredRows);
    m_overview = new ModelOverview(this);
    m_pictures = new QTabWidget(this);
    m_pictures->setObjectName(QStringLiteral("pictures"));
    m_pictures->addTab(termPage, QStringLiteral("Терм"));
    m_pictures->addTab(m_overview, QStringLiteral("Обзор"));

    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(m_table, 1);
    topLayout->addWidget(testBox);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(top);
    splitter->addWidget(m_pictures);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    setCentralWidget(splitter);

    const auto command = [this](QMenu* menu, const char* name, const QString& text, auto handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Модель"));
    command(file, "testOnTable", QStringLiteral("Проверить на таблице…"), &ModelWindow::TestOnTable);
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

    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ModelWindow::ShowSelectedTerm);
    connect(m_terms, &QAbstractItemModel::modelReset, testBox, [this, testBox] { testBox->setVisible(m_terms->Test().has_value()); });
    ShowModel(nullptr);
}

ModelWindow::~ModelWindow() = default;

void ModelWindow::ShowModel(std::unique_ptr<ModelData> data)
{
    // The views let go of the old data before it goes.
    m_picture->Show(nullptr, -1);
    m_overview->Show(nullptr);
    m_terms->SetModel(data ? &data->model : nullptr);
    m_data = std::move(data);
    m_overview->Show(m_data.get());
    m_table->resizeColumnToContents(TermTableModel::Number);
    m_table->resizeColumnToContents(TermTableModel::Rank);
    m_table->resizeColumnToContents(TermTableModel::Rows);
    // The conditions show in full; the table scrolls sideways when they are long.
    m_table->resizeColumnToContents(TermTableModel::Condition);
    m_table->setColumnWidth(TermTableModel::Condition, std::max(360, m_table->columnWidth(TermTableModel::Condition)));
    if (m_data && !m_data->model.terms.empty())
        m_table->selectRow(0);
    ShowSelectedTerm();
}

void ModelWindow::ShowSelectedTerm()
{
    const QModelIndex current = m_sorted->mapToSource(m_table->currentIndex());
    const int term = m_data && current.isValid() ? current.row() : -1;
    m_picture->Show(m_data.get(), term);
    if (term < 0) {
        m_coveredRows->setPlainText(m_data ? QString() : QStringLiteral("Нет модели: ни один расчёт ещё не дошёл до отчёта."));
        return;
    }
    const std::vector<int>& rows = m_data->coveredRows[term];
    m_coveredRows->setPlainText(QStringLiteral("Терм %1 покрывает строки (%2): %3")
                                    .arg(m_data->model.terms[term].number)
                                    .arg(rows.size())
                                    .arg(QString::fromStdString(RowList(rows))));
}

QString ModelWindow::CopySelectedTerms()
{
    QModelIndexList selected = m_table->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString text;
    for (const QModelIndex& line : selected) {
        for (int column = 0; column < m_sorted->columnCount(); ++column) {
            if (column > 0)
                text += QLatin1Char('\t');
            text += m_sorted->index(line.row(), column).data(Qt::DisplayRole).toString();
        }
        text += QLatin1Char('\n');
    }
    QApplication::clipboard()->setText(text);
    return text;
}

void ModelWindow::Message(const QString& text) { Prompts::Message(this, QtFromCore(Texts::AppTitle()), text); }

void ModelWindow::TestOnTable()
{
    if (!m_data)
        return Message(QStringLiteral("Нет модели: сначала выполните расчёт."));
    const std::optional<QString> path = Prompts::OpenFileName(
        this, {{QStringLiteral("Исходные файлы(*.txt)"), QStringLiteral("*.txt")}, {QStringLiteral("Все файлы (*.*)"), QStringLiteral("*")}});
    if (!path)
        return;
    const TableFile table = ReadTableFile(*path, !m_data->model.columnNames.empty());
    for (const QString& message : table.messages)
        Message(message);
    if (!table.loaded)
        return;
    ShowTest(QFileInfo(*path).fileName(), ViewOf(*table.work));
}

void ModelWindow::ShowTest(const QString& tableName, const TableView& table)
{
    if (table.columnCount != m_data->model.columnCount)
        return Message(QStringLiteral("Таблица «%1» содержит столбцов: %2, а модель построена на таблице со столбцами: %3.")
                           .arg(tableName)
                           .arg(table.columnCount)
                           .arg(m_data->model.columnCount));
    Evaluation test = Evaluate(m_data->model, table);
    const Confusion& c = test.confusion;
    const int cells[2][2] = {{c.tp, c.fn}, {c.fp, c.tn}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem(QString::number(cells[row][column]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_confusion->setItem(row, column, item);
        }
    const Measures& m = test.measures;
    m_measures->setText(QStringLiteral("Проверка на «%1»: строк %2, целевых %3\n"
                                       "Accuracy %4   Precision %5   Recall %6   F1 %7")
                            .arg(tableName)
                            .arg(test.rows)
                            .arg(CountText(test.classRows, test.rows))
                            .arg(MeasureText(m.accuracy), MeasureText(m.precision), MeasureText(m.recall), MeasureText(m.f1)));
    // The new columns keep the term shown.
    const QModelIndex shown = m_sorted->mapToSource(m_table->currentIndex());
    m_terms->SetTest(std::move(test));
    if (shown.isValid())
        m_table->selectRow(m_sorted->mapFromSource(m_terms->index(shown.row(), 0)).row());
    for (int column = TermTableModel::TestTarget; column <= TermTableModel::TestPrecision; ++column)
        m_table->resizeColumnToContents(column);
}

std::optional<QString> ModelWindow::AskSavePath(const QString& caption, const QString& filterName, const QString& pattern,
                                                const QString& suffix)
{
    if (!m_data) {
        Message(QStringLiteral("Нет модели: сначала выполните расчёт."));
        return std::nullopt;
    }
    const QFileInfo table(QString::fromStdString(m_data->model.tablePath));
    return Prompts::SaveFileName(this, caption, {filterName, pattern}, table.completeBaseName() + suffix);
}

void ModelWindow::WriteFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        Message(QStringLiteral("Файл «%1» не записан: %2").arg(path, file.errorString()));
}

void ModelWindow::ExportModelJson()
{
    if (const auto path = AskSavePath(QStringLiteral("Экспорт модели"), QStringLiteral("Модель JSON"), QStringLiteral("*.json"),
                                      QStringLiteral(".model.json")))
        WriteFile(*path, QByteArray::fromStdString(ModelToJson(m_data->model)));
}

void ModelWindow::ExportTermsCsv()
{
    if (const auto path = AskSavePath(QStringLiteral("Экспорт термов"), QStringLiteral("Термы CSV"), QStringLiteral("*.csv"),
                                      QStringLiteral(".terms.csv"))) {
        const Evaluation* test = m_terms->Test() ? &*m_terms->Test() : nullptr;
        WriteFile(*path, QByteArray::fromStdString(TermsCsv(m_data->model, test)));
    }
}

QSize ModelWindow::ShownPictureSize() const
{
    return m_pictures->currentIndex() == 0 ? m_picture->size() : m_overview->size();
}

void ModelWindow::PaintShownPicture(QPainter& painter, QSizeF size) const
{
    painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    if (!m_data)
        return;
    if (m_pictures->currentIndex() != 0)
        ModelOverview::Paint(painter, size, *m_data);
    else if (m_picture->TermIndex() >= 0)
        TermPicture::Paint(painter, size, *m_data, m_picture->TermIndex());
}

void ModelWindow::ExportPictureSvg()
{
    const auto path = AskSavePath(QStringLiteral("Экспорт рисунка"), QStringLiteral("Рисунок SVG"), QStringLiteral("*.svg"),
                                  QStringLiteral(".svg"));
    if (!path)
        return;
    QByteArray svg;
    QBuffer buffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(ShownPictureSize());
    // At the web's 96 dots an inch a browser shows the picture at the size it had on screen.
    generator.setResolution(96);
    generator.setViewBox(QRect(QPoint(0, 0), ShownPictureSize()));
    generator.setTitle(windowTitle());
    {
        QPainter painter(&generator);
        PaintShownPicture(painter, ShownPictureSize());
    }
    WriteFile(*path, svg);
}

void ModelWindow::ExportPicturePng()
{
    const auto path = AskSavePath(QStringLiteral("Экспорт рисунка"), QStringLiteral("Рисунок PNG"), QStringLiteral("*.png"),
                                  QStringLiteral(".png"));
    if (!path)
        return;
    QImage image(ShownPictureSize(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        PaintShownPicture(painter, image.size());
    }
    QByteArray png;
    QBuffer buffer(&png);
    image.save(&buffer, "PNG");
    WriteFile(*path, png);
}

}  // namespace torv
