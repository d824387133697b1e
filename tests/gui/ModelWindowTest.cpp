// The model window on a small known model: the term table, the pictures'
// geometry and colours, the test on another table and the exports.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTableView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "gui/FormWidget.h"
#include "gui/MainFrame.h"
#include "gui/ModelData.h"
#include "formats/ModelJson.h"
#include "gui/ClassSet.h"
#include "gui/ModelOverview.h"
#include "gui/ModelWindow.h"
#include "gui/NotifyListBox.h"
#include "gui/Prompts.h"
#include "gui/QtText.h"
#include "gui/TermPicture.h"
#include "gui/TermPlotLayout.h"
#include "gui/TermTableModel.h"
#include "core/model/Texts.h"
#include "GuiDriver.h"
#include "tests/support/TempDir.h"

using namespace torv;

namespace {

// X1, X2 and the target X3 (value 1): rows 1-3 are in the class.
const std::vector<std::vector<double>> kRows = {
    {1, 5, 1}, {2, 6, 1}, {3, 7, 1}, {4, 5.5, 0}, {5, 8, 0}, {0, 9, 0},
};

// Lets a condition be written in reading order: column counted from 1, lower bound and whether it
// is closed, upper bound and whether it is closed. Bounds(1, 1, true, 3.5, false) is 1 <= X1 <
// 3.5.
Factor Bounds(int column, double lower, bool lowerInclusive, double upper, bool upperInclusive)
{
    return Factor{column, lower, lowerInclusive, upper, upperInclusive};
}

// The model behind most expected figures below. On kRows term 1 holds for rows 1 to 3, term 2 for
// rows 1 and 2, and term 3 for row 3, and none of them reaches a row outside the class. Changing a
// bound here means working out the tables, the pictures' coordinates and the exported text again.
Model KnownModel()
{
    Model model;
    model.tablePath = "/tmp/known.txt";
    model.rowCount = 6;
    model.columnCount = 3;
    model.targetColumns = {3};
    model.valueText = "1";
    model.value = 1.0;
    model.targetRows = 3;
    model.nonTargetRows = 3;
    model.terms = {
        {1, 3, {1, 2, 3}, {Bounds(1, 1, true, 3.5, false)}, {}},
        {2, 2, {1, 2}, {Bounds(1, 0.5, false, 2, true), Bounds(2, 4, true, 6.5, false)}, {}},
        {3, 1, {3}, {Bounds(1, 2.5, false, 3.5, false)}, {}},
    };
    return model;
}

// Lays the rows end to end, so field c of row r, both from 0, is at r * 3 + c for a table of three
// columns.
std::vector<double> Flat(const std::vector<std::vector<double>>& rows)
{
    std::vector<double> values;
    for (const auto& row : rows)
        values.insert(values.end(), row.begin(), row.end());
    return values;
}

std::unique_ptr<ModelData> KnownData(Model model = KnownModel())
{
    // The view made from these values points at a local vector that ends with this function, so
    // the returned data must not rely on the view afterwards.
    const std::vector<double> values = Flat(kRows);
    const TableView table{values.data(), 3, static_cast<int>(kRows.size()), 3};
    return std::make_unique<ModelData>(MakeModelData(std::move(model), table));
}

// Fields are joined by single spaces, with none in front of the first: {4, 5.5, 0} gives "4 5.5 0"
// and a line break. QString::number writes six significant digits, which is enough for the values
// of kRows.
std::string FormatRow(const std::vector<double>& row)
{
    std::string line;
    for (double value : row)
        line += (line.empty() ? "" : " ") + QString::number(value).toStdString();
    return line + "\n";
}

// Whole numbers 0…99 with a last column of 0 and 1: a table whose runs take
// long enough that a cross-validation of many folds is still under way when
// the test acts on it.
std::vector<double> NoisyTable(int rows, int columns)
{
    std::vector<double> values;
    // A fixed seed makes the same table at every run, so a failure can be repeated.
    std::uint32_t state = 7;
    for (int i = 0; i < rows * columns; ++i) {
        // The 32-bit unsigned product is meant to wrap round; that is well defined and keeps the
        // sequence the same on every platform.
        state = state * 1664525u + 1013904223u;
        // (i + 1) % columns is 0 at the last field of a row: with 3 columns at i = 2, 5 and 8. The
        // upper 16 bits are used because the low bits of such a generator repeat after a short
        // cycle.
        values.push_back((i + 1) % columns == 0 ? (state >> 16) % 2 : (state >> 16) % 100);
    }
    return values;
}

// A model without terms of a noisy table's last column = 1, to validate.
Model NoisyModel(int rows, int columns)
{
    Model model;
    model.rowCount = rows;
    model.columnCount = columns;
    // Target columns count from 1 in a Model, so the number of columns names the last one. A
    // ClassBuild counts from 0 and needs columns - 1 for the same column.
    model.targetColumns = {columns};
    model.valueText = "1";
    model.value = 1.0;
    return model;
}

// Reads through the view's own model, so the texts come in the order shown, after any sorting. The
// sort tests rely on that.
QStringList Column(const QTableView& view, int column)
{
    QStringList texts;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        texts << view.model()->index(row, column).data().toString();
    return texts;
}

// Draws off screen on white, so pixel colours can be compared exactly, whatever the screen or the
// desktop's palette. The fill is needed because a new QImage holds undefined pixels.
QImage Rendered(const ModelData& data, int term, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TermPicture::Paint(painter, size, data, term);
    return image;
}

// Cuts the coordinates to whole pixels. The point must lie inside the image, as pixelColor has no
// colour to give outside it.
QColor PixelAt(const QImage& image, QPointF point)
{
    return image.pixelColor(static_cast<int>(point.x()), static_cast<int>(point.y()));
}

// The colour the picture draws the ends of a band in. EdgeShare compares pixels with it exactly,
// so a change of that colour in the picture has to be made here as well.
const QColor kEdge(0x2c, 0x7a, 0x2c);

// The share of a vertical line's pixels in the band-end colour, away from
// the dots drawn over it: all of a solid line, about half of a dashed one.
double EdgeShare(const QImage& image, const std::vector<PlotDot>& dots, int x, double top, double bottom)
{
    int edge = 0;
    int all = 0;
    // Leaves out the first 2 and last 6 pixels, where the band's top edge and the axis meet the
    // line and would distort the share.
    for (int y = static_cast<int>(top) + 2; y < static_cast<int>(bottom) - 6; ++y) {
        const bool nearDot = std::any_of(dots.begin(), dots.end(), [&](const PlotDot& dot) {
            // A dot within 5 pixels both across and down may cover the line, so its pixels are
            // counted neither as line nor as gap.
            return std::abs(dot.centre.x() - x) < 5 && std::abs(dot.centre.y() - y) < 5;
        });
        if (nearDot)
            continue;
        ++all;
        edge += image.pixelColor(x, y) == kEdge;
    }
    // If dots hide the whole line the share is 0, which avoids a division by zero and fails the
    // check for a solid line as well as the one for a dashed line.
    return all == 0 ? 0.0 : static_cast<double>(edge) / all;
}

}  // namespace

// Each test starts from a new window of 900 x 700 that shows the known model with its first term
// selected, a scripted set of prompts and a temporary folder. Tests that need other data show
// another model over it.
class ModelWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDir>();
        // The script exists before the window and outlives it, so a prompt that the window raises
        // at any time finds its prepared answer instead of waiting for a user.
        m_script = std::make_unique<PromptScript>();
        m_window = std::make_unique<ModelWindow>(nullptr);
        m_window->resize(900, 700);
        m_window->ShowModel(KnownData());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // The window goes first, as it may still have work under way that uses the files or the
        // prompts.
        m_window.reset();
        m_script.reset();
        m_dir.reset();
    }

    void termTableShowsTheTermsInReportOrder()
    {
        const QTableView& table = *m_window->TermTable();
        QCOMPARE(Column(table, TermTableModel::Number), QStringList({"1", "2", "3"}));
        QCOMPARE(Column(table, TermTableModel::Condition),
                 QStringList({"1 <= X1 < 3.5", "0.5 < X1 <= 2 & 4 <= X2 < 6.5", "2.5 < X1 < 3.5"}));
        // Rows 1 and 2 are covered by terms 1 and 2, row 3 by terms 1 and 3:
        // no row by one term alone; half the rows are in the class.
        QCOMPARE(Column(table, TermTableModel::Target), QStringList({"3", "2", "1"}));
        QCOMPARE(Column(table, TermTableModel::NonTarget), QStringList({"0", "0", "0"}));
        // Coverage is the term's target rows over the three rows of the class: 3/3, 2/3 and 1/3.
        QCOMPARE(Column(table, TermTableModel::Coverage), QStringList({"1.0000", "0.6667", "0.3333"}));
        QCOMPARE(Column(table, TermTableModel::Precision), QStringList({"1.0000", "1.0000", "1.0000"}));
        // Lift is the precision over the share of the class in the table: 1 / (3/6) = 2 for each
        // of these terms.
        QCOMPARE(Column(table, TermTableModel::Lift), QStringList({"2.000", "2.000", "2.000"}));
        QCOMPARE(Column(table, TermTableModel::Only), QStringList({"0", "0", "0"}));
        QCOMPARE(Column(table, TermTableModel::Factors), QStringList({"1", "2", "1"}));
    }

    // A term that covers a non-target row, and one that alone covers a row.
    void measuresCountBothClassesAndTheRowsOnlyOneTermCovers()
    {
        Model model = KnownModel();
        // Term 1 now reaches X1 = 4, so it takes in row 4, which is outside the class. Term 2
        // holds only for X2 = 7, which is row 3.
        model.terms = {{1, 3, {1, 2, 3}, {Bounds(1, 1, true, 4, true)}, {4}}, {2, 1, {3}, {Bounds(2, 7, true, 7, true)}, {}}};
        m_window->ShowModel(KnownData(model));
        const QTableView& table = *m_window->TermTable();
        QCOMPARE(Column(table, TermTableModel::Target), QStringList({"3", "1"}));
        QCOMPARE(Column(table, TermTableModel::NonTarget), QStringList({"1", "0"}));
        // Term 1 has 3 target rows among its 4, so 0.75, and the lift in the next check is 0.75 /
        // 0.5 = 1.5.
        QCOMPARE(Column(table, TermTableModel::Precision), QStringList({"0.7500", "1.0000"}));
        QCOMPARE(Column(table, TermTableModel::Lift), QStringList({"1.500", "2.000"}));
        // Rows 1, 2 and 4 are covered by term 1 alone; row 4 counts although it is not a target
        // row. Row 3 is shared, so term 2 has none of its own.
        QCOMPARE(Column(table, TermTableModel::Only), QStringList({"3", "0"}));
    }

    void headerNamesTheTableTargetValueAndMode()
    {
        // The table is named by its file name without the folder, although the model holds the
        // whole path.
        QCOMPARE(m_window->Header()->text(),
                 QStringLiteral("Таблица «known.txt», строк 6; цель X3 = 1 (целевых строк 3); точная модель, термов 3."));
        Model inverse = KnownModel();
        // An inverse model describes the rows that do not have the value, so the header must
        // change the sign between target and value as well as the name of the mode.
        inverse.inverse = true;
        inverse.tolerance = 0.25;
        m_window->ShowModel(KnownData(inverse));
        QVERIFY(m_window->Header()->text().contains(QStringLiteral("цель X3 ≠ 1")));
        QVERIFY(m_window->Header()->text().contains(QStringLiteral("обратная модель с допуском 0.25")));
    }

    // The share of rows boxes put aside for their pruning reads as people
    // write it: a small fraction where it is one, else three decimals.
    void boxPruneShareReadsAsAFraction_data()
    {
        QTest::addColumn<double>("share");
        QTest::addColumn<QString>("shown");
        // 1.0 / 3.0 is only the nearest double to a third, so recognising the fraction has to
        // allow for rounding.
        QTest::newRow("default third") << 1.0 / 3.0 << "1/3";
        QTest::newRow("quarter") << 0.25 << "1/4";
        QTest::newRow("tenths") << 0.7 << "7/10";
        // Close to a third but not one: it must be shown as a decimal and not be taken for 1/3.
        // Together with the first row this limits how much rounding the recognition may forgive.
        QTest::newRow("near a third") << 0.3333 << "0.333";
        QTest::newRow("decimals") << 0.35 << "0.35";
        QTest::newRow("none") << 0.0 << "0";
        // Three decimals would turn this share into 0 and make it look like "none", so a tiny
        // share keeps its digits.
        QTest::newRow("tiny") << 0.0001 << "0.0001";
    }
    void boxPruneShareReadsAsAFraction()
    {
        QFETCH(double, share);
        QFETCH(QString, shown);
        const std::vector<double> values = Flat(kRows);
        ClassBuild build;
        // Counted from 0 here, so 2 is the third column, the one that KnownModel calls 3.
        build.targetColumn = 2;
        build.boxes = true;
        build.boxPruneShare = share;
        m_window->ShowClasses(
            std::make_unique<ClassSet>(MakeClassSet(TableView{values.data(), 3, static_cast<int>(kRows.size()), 3}, build, false)));
        const QString header = m_window->Header()->text();
        QVERIFY2(header.contains(QStringLiteral("коробки, отложено на отсев %1.").arg(shown)), qPrintable(header));
        // Only the text is shortened; the share kept with the class set must be the exact one
        // given.
        QCOMPARE(m_window->Classes()->means.boxPruneShare, share);
    }

    // The conditions take the width the other columns leave.
    void conditionsStretchWithTheWindow()
    {
        QTableView& table = *m_window->TermTable();
        const auto widths = [&table] {
            int all = 0;
            for (int column = 0; column < table.model()->columnCount(); ++column)
                all += table.columnWidth(column);
            return all;
        };
        m_window->resize(1300, 700);
        // The columns are laid out again when the resize event is handled, so the comparison is
        // tried until it holds. Equality means that there is neither a gap on the right nor a
        // column outside the view.
        QTRY_COMPARE(widths(), table.viewport()->width());
        // Read only after the first layout has settled; otherwise the later comparison could start
        // from a stale width.
        const int narrow = table.columnWidth(TermTableModel::Condition);
        m_window->resize(1600, 700);
        QTRY_COMPARE(widths(), table.viewport()->width());
        QVERIFY(table.columnWidth(TermTableModel::Condition) > narrow);
    }

    // At the window's first width the table fits it, before a test and
    // after one with its six more columns: no column behind a scroll bar,
    // every measure and title whole, the sort mark's room where it shows; a
    // condition longer than its room is cut short there, whole in its tip,
    // and still shows a readable stretch.
    void termTableFitsTheWindowsWidth_data()
    {
        QTest::addColumn<bool>("tested");
        QTest::addColumn<int>("sortedBy");
        QTest::newRow("the model alone") << false << int(TermTableModel::Number);
        QTest::newRow("after a test") << true << int(TermTableModel::Number);
        QTest::newRow("after a test, sorted by a test column") << true << int(TermTableModel::TestOnly);
    }
    void termTableFitsTheWindowsWidth()
    {
        QFETCH(bool, tested);
        QFETCH(int, sortedBy);
        Model named = KnownModel();
        // The long names make the condition of term 2 wider than its column can be, which the
        // checks at the end of this test need.
        named.columnNames = {"длина лепестка в сантиметрах", "ширина лепестка в сантиметрах", "класс"};
        m_window->ShowModel(KnownData(named));
        m_window->resize(900, 680);
        if (tested) {
            const std::vector<double> values = Flat(kRows);
            m_window->ShowTest(QStringLiteral("test.txt"), TableView{values.data(), 3, static_cast<int>(kRows.size()), 3});
        }
        QTableView& table = *m_window->TermTable();
        table.sortByColumn(sortedBy, Qt::DescendingOrder);
        // The measures of a test follow those of the model, so the last column is Factors before a
        // test and TestOnly after one. Each enum value is also the column's index, hence the + 1.
        QCOMPARE(table.model()->columnCount(), tested ? TermTableModel::TestOnly + 1 : TermTableModel::Factors + 1);
        const auto widths = [&table] {
            int all = 0;
            for (int column = 0; column < table.model()->columnCount(); ++column)
                all += table.columnWidth(column);
            return all;
        };
        QTRY_COMPARE(widths(), table.viewport()->width());
        QTRY_VERIFY(!table.horizontalScrollBar()->isVisible());
        const QHeaderView& header = *table.horizontalHeader();
        // Titles are measured in bold, with the header's margins on both sides, so they stay whole
        // even where a style draws a section bold.
        QFont bold = header.font();
        bold.setBold(true);
        const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
        const int mark = header.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &header);
        for (int column = 0; column < table.model()->columnCount(); ++column) {
            const QString title = table.model()->headerData(column, Qt::Horizontal).toString();
            // The condition column takes what the others leave and may be too narrow for its text,
            // so it is checked by itself below.
            if (column == TermTableModel::Condition)
                continue;
            // QFontMetrics::size takes a line break in the title into account, while a plain text
            // width would treat both lines as one. Room for the sort mark is asked for only in the
            // column that shows it.
            const int titleWidth = QFontMetrics(bold).size(0, title).width() + margins + (column == sortedBy ? mark : 0);
            // The cast is needed because QTableView makes sizeHintForColumn protected, while its
            // base class has it public; the virtual call still reaches the table's version.
            QVERIFY2(table.columnWidth(column) >= std::max(static_cast<const QAbstractItemView&>(table).sizeHintForColumn(column), titleWidth),
                     qPrintable(title));
        }
        const QString condition = QStringLiteral("0.5 < длина лепестка в сантиметрах <= 2 & 4 <= ширина лепестка в сантиметрах < 6.5");
        // The line is searched for, since the sorting above decides where this term stands.
        const int line = static_cast<int>(Column(table, TermTableModel::Condition).indexOf(condition));
        QVERIFY(line >= 0);
        const QModelIndex longest = table.model()->index(line, TermTableModel::Condition);
        // Makes sure that the case under test is really there: the column is narrower than its
        // longest text, so the text is cut short and the tip has to give it whole.
        QVERIFY(table.columnWidth(TermTableModel::Condition) < static_cast<const QAbstractItemView&>(table).sizeHintForColumn(TermTableModel::Condition));
        // Even cut short, a condition must keep room for about 24 average characters.
        QVERIFY(table.columnWidth(TermTableModel::Condition) >= table.fontMetrics().averageCharWidth() * 24);
        QCOMPARE(longest.data(Qt::ToolTipRole).toString(), condition);
    }

    void termTableShowsColumnNames()
    {
        Model named = KnownModel();
        // Names are matched to columns by position, so the first one replaces X1 wherever a
        // condition uses it, and the third belongs to the target.
        named.columnNames = {"длина", "ширина", "класс"};
        m_window->ShowModel(KnownData(named));
        QCOMPARE(Column(*m_window->TermTable(), TermTableModel::Condition),
                 QStringList({"1 <= длина < 3.5", "0.5 < длина <= 2 & 4 <= ширина < 6.5", "2.5 < длина < 3.5"}));
    }

    void termTableSortsByAnyColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("target rows ascending") << int(TermTableModel::Target) << int(Qt::AscendingOrder) << QStringList{"3", "2", "1"};
        QTest::newRow("number descending") << int(TermTableModel::Number) << int(Qt::DescendingOrder) << QStringList{"3", "2", "1"};
        // As texts the conditions begin with "0.5", "1 <=" and "2.5", which puts term 2 first,
        // then term 1, then term 3.
        QTest::newRow("conditions as text") << int(TermTableModel::Condition) << int(Qt::AscendingOrder) << QStringList{"2", "1", "3"};
        QTest::newRow("coverage descending") << int(TermTableModel::Coverage) << int(Qt::DescendingOrder) << QStringList{"1", "2", "3"};
    }
    void termTableSortsByAnyColumn()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, numbers);
        m_window->TermTable()->sortByColumn(column, Qt::SortOrder(order));
        // The number column travels with its line, so it shows which term ended up where, whatever
        // column was sorted by.
        QCOMPARE(Column(*m_window->TermTable(), TermTableModel::Number), numbers);
    }

    // The measures sort as numbers, not as their texts.
    void sortingIsNumeric()
    {
        Model model = KnownModel();
        model.terms[0].factors[0].lower = -100;                     // rows 1-3 and 6: precision 0.75
        model.terms[1].factors = {Bounds(1, -100, true, 100, true)};  // every row: 0.5
        m_window->ShowModel(KnownData(model));
        m_window->TermTable()->sortByColumn(TermTableModel::Precision, Qt::DescendingOrder);
        // The precisions are 0.75, 0.5 and 1 for terms 1, 2 and 3, so the highest first gives 3,
        // 1, 2.
        QCOMPARE(Column(*m_window->TermTable(), TermTableModel::Number), QStringList({"3", "1", "2"}));
        m_window->TermTable()->sortByColumn(TermTableModel::NonTarget, Qt::DescendingOrder);
        // The terms cover 1, 3 and 0 rows outside the class: row 6 for term 1, rows 4 to 6 for
        // term 2 and none for term 3.
        QCOMPARE(Column(*m_window->TermTable(), TermTableModel::Number), QStringList({"2", "1", "3"}));
    }

    void copyGivesTheSelectedLinesAsTabSeparatedText()
    {
        QTableView& table = *m_window->TermTable();
        // Ascending target rows put the terms in the order 3, 2, 1, so the lines of the view no
        // longer match the terms' numbers.
        table.sortByColumn(TermTableModel::Target, Qt::AscendingOrder);
        table.clearSelection();
        // The last line, term 1, is selected before the first, term 3. The copied text must still
        // follow the view from top to bottom, not the order of selection.
        table.selectionModel()->select(table.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        table.selectionModel()->select(table.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The copy key goes to the table, so the table is given the focus as it would have after a
        // click.
        table.setFocus();
        QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("№\tУсловия\tЦелевых\tНецелевых\tПокрытие\tТочность\tЛифт\tТолько им\tФакторов\n"
                                "3\t2.5 < X1 < 3.5\t1\t0\t0.3333\t1.0000\t2.000\t0\t1\n"
                                "1\t1 <= X1 < 3.5\t3\t0\t1.0000\t1.0000\t2.000\t0\t1\n"));

        // After a test the headings shorten to fit; a copy keeps the whole titles, on one line.
        const std::vector<double> values = Flat(kRows);
        m_window->ShowTest(QStringLiteral("test.txt"), TableView{values.data(), 3, static_cast<int>(kRows.size()), 3});
        table.selectRow(0);
        // The first section up to a line break is the heading line. A title that kept the break of
        // its shortened form would cut it off early and fail.
        QCOMPARE(m_window->CopySelectedTerms().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("№\tУсловия\tЦелевых\tНецелевых\tПокрытие\tТочность\tЛифт\tТолько им\tФакторов\t"
                                "Тест: Целевых\tТест: Нецелевых\tТест: Покрытие\tТест: Точность\tТест: Лифт\tТест: Только им"));
    }

    void selectingATermShowsItsPictureAndRows()
    {
        QTableView& table = *m_window->TermTable();
        QCOMPARE(m_window->Picture()->TermIndex(), 0);
        QCOMPARE(m_window->CoveredRows()->toPlainText(), QStringLiteral("Терм 1 покрывает строки (3): 1, 2, 3"));
        table.sortByColumn(TermTableModel::Target, Qt::AscendingOrder);
        table.selectRow(0);
        // TermIndex is the term's place in the model, counted from 0, and not the line in the
        // view: after the sort the first line holds term 3, so the index is 2.
        QCOMPARE(m_window->Picture()->TermIndex(), 2);
        QCOMPARE(m_window->CoveredRows()->toPlainText(), QStringLiteral("Терм 3 покрывает строки (1): 3"));
    }

    // Two bounds close together (5.7 and 5.8 a few pixels apart) once drew
    // their values over each other; they now sit side by side, a gap apart,
    // and stay on the picture at its edges.
    void boundLabelsNeverOverlap()
    {
        // The gap comes from the layout's own constant, but the expected positions in the table
        // below are worked out for a gap of 4 and have to be redone if it changes.
        const double gap = TermPlotLayout::kLabelGap;
        const struct {
            double lowerX, lowerWidth, upperX, upperWidth, right;
            double lowerLeft, upperLeft;
        } cases[] = {
            {100, 20, 200, 20, 640, 90, 190},            // apart: each centred on its bound
            {100, 20, 110, 20, 640, 83, 107},            // close: pushed apart from the midpoint
            {100, 20, 100, 30, 640, 75.5, 99.5},         // equal x, different widths
            {5, 20, 10, 20, 640, 0, 24},                 // at the left edge the pair moves right
            {635, 20, 638, 20, 640, 596, 620},           // at the right edge the pair moves left
            {-5, 20, 300, 20, 640, 0, 290},              // apart, the lower clamped
        };
        for (const auto& c : cases) {
            // An overlap is shared equally. For bounds at 100 and 110 with labels 20 wide, the
            // centred left edges are 90 and 100; 90 + 20 + 4 is 14 past 100, so each label moves
            // by 7, to 83 and 107. Only then is the pair shifted back onto the picture: for 635
            // and 638 that gives 614.5 and 638.5, and 18.5 to the left makes 596 and 620.
            const auto [lower, upper] = TermPlotLayout::BoundLabelLefts(c.lowerX, c.lowerWidth, c.upperX, c.upperWidth, c.right);
            QCOMPARE(lower, c.lowerLeft);
            QCOMPARE(upper, c.upperLeft);
            // The small allowance takes up rounding, as the positions may be halves computed in
            // floating point.
            QVERIFY(lower + c.lowerWidth + gap <= upper + 1e-9);
            QVERIFY(lower >= 0 && upper + c.upperWidth <= c.right);
        }
    }

    // Term 2 at 640 × 200: two lanes, axes from 140 to 616; X1 spans 0..5
    // and X2 spans 4..9 (its lower bound lies below the data).
    void bandEndsSitAtTheirValues()
    {
        const std::unique_ptr<ModelData> data = KnownData();
        const TermPlotLayout layout(QSizeF(640, 200), *data, 1);
        QCOMPARE(layout.LaneCount(), 2);
        // Axes are 616 - 140 = 476 wide. On X1 the bound 0.5 of 0..5 lies at 140 + 0.1 * 476 =
        // 187.6 and 2 at 330.4. On X2 the bound 4 opens the axis at 140, and 6.5 is halfway along
        // 4..9, at 378.
        const struct {
            BandEnd end;
            double x;
            bool closed;
        } ends[] = {
            {layout.Lower(0), 187.6, false},
            {layout.Upper(0), 330.4, true},
            {layout.Lower(1), 140.0, true},
            {layout.Upper(1), 378.0, false},
        };
        for (const auto& expected : ends) {
            QCOMPARE(expected.end.x, expected.x);
            QCOMPARE(expected.end.closed, expected.closed);
        }
        // Under the legend's row of 18.
        QCOMPARE(layout.Lane(0), QRectF(0, 26, 640, 83));
        // With 26 above the lanes and 8 below, 166 of the 200 remain, which is 83 for each of the
        // two.
        QCOMPARE(layout.Lane(1), QRectF(0, 109, 640, 83));
        QVERIFY(layout.Band(0).top() >= layout.Lane(0).top() && layout.Band(0).bottom() <= layout.Lane(0).bottom());
    }

    // Closed ends are drawn as solid lines, open ends as dashed ones.
    void bandEndsAreDrawnByKind()
    {
        const std::unique_ptr<ModelData> data = KnownData();
        const QSize size(640, 200);
        // Built for the same size and term as the image, so its coordinates are the pixels to look
        // at. If the painting used another layout, the line would not be found where it is
        // searched for.
        const TermPlotLayout layout(size, *data, 1);
        const QImage image = Rendered(*data, 1, size);
        // Term 2 covers each case: in the first lane the lower end is open and the upper closed,
        // in the second it is the other way round.
        for (int lane = 0; lane < 2; ++lane) {
            const QRectF band = layout.Band(lane);
            for (const BandEnd& end : {layout.Lower(lane), layout.Upper(lane)}) {
                const double share = EdgeShare(image, layout.Dots(), static_cast<int>(end.x), band.top(), layout.AxisY(lane));
                // A solid line fills nearly all of its pixels. A dashed one fills about half, and
                // the wide range allows for where the dashes happen to start and stop.
                if (end.closed)
                    QVERIFY2(share > 0.95, qPrintable(QString::number(share)));
                else
                    QVERIFY2(share > 0.3 && share < 0.7, qPrintable(QString::number(share)));
            }
        }
    }

    void dotsShowEveryRowInItsColour()
    {
        const std::unique_ptr<ModelData> data = KnownData();
        const QSize size(640, 200);
        const TermPlotLayout layout(size, *data, 1);
        const std::vector<PlotDot> dots = layout.Dots();
        // Each of the six rows has one dot in each of the two lanes.
        QCOMPARE(dots.size(), std::size_t{12});
        int inClass = 0;
        int covered = 0;
        for (const PlotDot& dot : dots) {
            inClass += dot.inClass;
            covered += dot.covered;
            // A dot is marked covered when its row meets the whole term, not just the condition of
            // its lane, so a row has the same mark in both. Rows count from 0 here, so 0 and 1 are
            // the first two.
            QCOMPARE(dot.covered, dot.row == 0 || dot.row == 1);
        }
        // Three rows of the class and two covered rows, each counted once per lane, make 6 and 4.
        QCOMPARE(inClass, 6);
        QCOMPARE(covered, 4);
        // Row 4 (0-based 3) sits at 4 on X1's axis, in the lower half.
        const PlotDot& row4 = dots[3];
        // The axis of X1 runs from 0 to 5, so the value 4 lies at 4/5 of its 476 pixels.
        QCOMPARE(row4.centre.x(), 140.0 + 0.8 * 476);
        // Rows outside the class are kept in the lower half of a lane's dots, so the classes stay
        // apart even where their values are equal.
        QVERIFY(row4.centre.y() > layout.DotArea(0).center().y());

        const QImage image = Rendered(*data, 1, size);
        // The centre of each dot must show its own colour, so no dot may be drawn over by a band
        // end, an axis or a neighbour of the other class.
        for (const PlotDot& dot : dots)
            QCOMPARE(PixelAt(image, dot.centre), dot.inClass ? TermPlotLayout::ClassColour() : TermPlotLayout::OtherColour());
    }

    // A column whose every value is equal puts its rows mid-axis.
    void constantColumnSitsMidAxis()
    {
        Model model = KnownModel();
        model.terms = {{1, 3, {1, 2, 3}, {Bounds(1, 1, true, 3.5, false)}, {}}};
        std::vector<double> values = Flat(kRows);
        // Sets the first field of each row, X1, to the same value. The column then has no spread
        // at all, and scaling by its range would divide by zero.
        for (std::size_t row = 0; row < kRows.size(); ++row)
            values[row * 3] = 2.0;
        // The bounds have to sit on that value as well, because a bound beyond the data widens the
        // axis and the column would no longer be a single point.
        model.terms[0].factors[0] = Bounds(1, 2, true, 2, true);
        const ModelData data = MakeModelData(model, TableView{values.data(), 3, 6, 3});
        const TermPlotLayout layout(QSizeF(640, 100), data, 0);
        // Halfway between the ends of the axis: (140 + 616) / 2 = 378, for the bound as for the
        // rows.
        QCOMPARE(layout.Lower(0).x, 378.0);
        QCOMPARE(layout.Dots().front().centre.x(), 378.0);
    }

    // The rows a term covers over the whole table, of either class, with a
    // bound on a table value counted by its kind.
    void coveredRowsFollowTheBounds_data()
    {
        QTest::addColumn<QList<double>>("bounds");  // per factor: column, lower, lower closed, upper, upper closed
        QTest::addColumn<QList<int>>("rows");
        // X1 is 1, 2, 3, 4, 5, 0 in the six rows, so 1 to 4 with both ends closed takes rows 0 to
        // 3, counted from 0. The next case opens both ends and loses the rows that lie exactly on
        // them.
        QTest::newRow("closed ends on values") << QList<double>{1, 1, 1, 4, 1} << QList<int>{0, 1, 2, 3};
        QTest::newRow("open ends on values") << QList<double>{1, 1, 0, 4, 0} << QList<int>{1, 2};
        // The first factor admits each row, so the second decides: 5.5 <= X2 < 8 takes 6, 7 and
        // 5.5, while 8 falls on the open end.
        QTest::newRow("two factors") << QList<double>{1, 0, 1, 5, 1, 2, 5.5, 1, 8, 0} << QList<int>{1, 2, 3};
        // Conditions are joined by "and", so a term without any has nothing to refuse a row by.
        QTest::newRow("no factor covers all") << QList<double>{} << QList<int>{0, 1, 2, 3, 4, 5};
        // Only X2 < 6 is left to decide, which 5 and 5.5 meet, in rows 0 and 3.
        QTest::newRow("infinite bounds") << QList<double>{2, -qInf(), 0, 6, 0} << QList<int>{0, 3};
    }
    void coveredRowsFollowTheBounds()
    {
        QFETCH(QList<double>, bounds);
        QFETCH(QList<int>, rows);
        Model model = KnownModel();
        // Only the first term is kept; its row lists stay those of the known model, so a cover
        // that matches the expected rows must have been found from the bounds.
        model.terms.resize(1);
        model.terms[0].factors.clear();
        // Five numbers make one factor. The test on i + 4 means that only whole groups are read,
        // so the empty list adds no factor.
        for (qsizetype i = 0; i + 4 < bounds.size(); i += 5)
            model.terms[0].factors.push_back(
                Bounds(static_cast<int>(bounds[i]), bounds[i + 1], bounds[i + 2] != 0, bounds[i + 3], bounds[i + 4] != 0));
        const std::unique_ptr<ModelData> data = KnownData(model);
        // Covered rows count from 0 and come in ascending order, unlike the lists inside a term,
        // which count from 1.
        QCOMPARE(QList<int>(data->coveredRows[0].begin(), data->coveredRows[0].end()), rows);
    }

    // Where a bound's 6-digit text, as Torv.txt and RImp.txt write it, admits
    // a row its exact value does not (or refuses one it admits), the marks
    // follow the exact bounds and the term says so, naming those rows; a
    // term whose texts agree says nothing more.
    void aTermWhoseWrittenBoundsAdmitOtherRowsSaysSo()
    {
        const std::vector<double> values = {1, 5, 1, 2, 6, 1, 3.9999998, 7, 0, 0.9999998, 8, 1, 5, 9, 0};
        Model model = KnownModel();
        // With the exact bounds of term 1, row 4 (0.9999998) is inside and row 3 (3.9999998) is
        // outside. In six digits they become 1 and 4, which lets row 3 in and keeps row 4 out. The
        // bounds of term 2 are the same in six digits, so it has nothing to note.
        model.terms = {{1, 3, {1, 2, 4}, {Bounds(1, 0.9999996, true, 3.9999996, false)}, {}},
                       {2, 0, {}, {Bounds(1, 4.5, false, 6, true)}, {}}};
        m_window->ShowModel(std::make_unique<ModelData>(MakeModelData(model, TableView{values.data(), 3, 5, 3})));
        QCOMPARE(QList<int>(m_window->Data()->coveredRows[0].begin(), m_window->Data()->coveredRows[0].end()),
                 QList<int>({0, 1, 3}));

        const QAbstractItemModel& terms = *m_window->TermTable()->model();
        const QModelIndex differing = terms.index(0, TermTableModel::Condition);
        const QString note = QStringLiteral(
            "Отметки строк и меры следуют точным границам. В Torv.txt и RImp.txt границы записаны 6 значащими цифрами:\n"
            "1. <= X1 < 4.\n"
            "по записи терм допускал бы и строки (1): 3\n"
            "по записи терм не допускал бы строки (1): 4");
        // The tip gives the exact condition first and the note after an empty line. The same note
        // is expected under the picture, so the two places must word it alike.
        QCOMPARE(differing.data(Qt::ToolTipRole).toString(), QStringLiteral("0.9999996 <= X1 < 3.9999996\n\n") + note);
        // The icon is the only sign in the table itself that there is something to read in the
        // tip, so it must be absent from the term below that has no note.
        QVERIFY(!differing.data(Qt::DecorationRole).isNull());
        const QModelIndex agreeing = terms.index(1, TermTableModel::Condition);
        QCOMPARE(agreeing.data(Qt::ToolTipRole).toString(), QStringLiteral("4.5 < X1 <= 6"));
        QVERIFY(agreeing.data(Qt::DecorationRole).isNull());

        m_window->TermTable()->selectRow(0);
        QCOMPARE(m_window->CoveredRows()->toPlainText(), QStringLiteral("Терм 1 покрывает строки (3): 1, 2, 4\n") + note);
        m_window->TermTable()->selectRow(1);
        // Row 5 is covered although the model lists no target rows for this term: the list shown
        // comes from applying the bounds to the table, and it names rows of either class.
        QCOMPARE(m_window->CoveredRows()->toPlainText(), QStringLiteral("Терм 2 покрывает строки (1): 5"));
    }

    // A cross-validation of many folds ends within the fold under way by the
    // status bar's button, and by closing the window, which would otherwise
    // wait for every fold.
    void aLongCrossValidationStops()
    {
        constexpr int kRowCount = 10000;
        constexpr int kColumns = 41;
        // A stop is prompt next to the whole cross-validation, which takes
        // minutes here; the bound leaves room for a loaded or instrumented
        // build, where a fold's current run takes a second or more to end.
        constexpr int kPromptStopMs = 5000;
        const std::vector<double> values = NoisyTable(kRowCount, kColumns);
        const Model model = NoisyModel(kRowCount, kColumns);
        // ShowModel takes over the object it is given, so the model data is built on demand rather
        // than kept.
        const auto data = [&] {
            return std::make_unique<ModelData>(MakeModelData(model, TableView{values.data(), kColumns, kRowCount, kColumns}));
        };
        m_window->ShowModel(data());
        // Made before the first start, so it sees the end of each validation in this test; each
        // wait below looks only for the next signal.
        QSignalSpy validated(m_window.get(), &ModelWindow::crossValidated);
        // 10000 / 20 gives 500 folds, far more than can end while the test is looking.
        m_window->StartCrossValidation(kRowCount / 20);
        QVERIFY(m_window->CrossValidationStop()->isVisible());
        // Waits for progress first, so the stop arrives in the middle of the work and not before
        // it has begun.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Progress()->value() >= 1, 30000);
        QElapsedTimer stopping;
        stopping.start();
        QTest::mouseClick(m_window->CrossValidationStop(), Qt::LeftButton);
        // The end is reported later through the event loop, so a signal within the limit is what
        // shows that the stop was prompt.
        QVERIFY(validated.wait(kPromptStopMs));
        qInfo("stopped in %lld ms", static_cast<long long>(stopping.elapsed()));
        // How many folds were finished depends on the machine, so only the beginning of the text
        // can be compared.
        QVERIFY2(m_window->MeasuresLabel()->text().startsWith(QStringLiteral("Кросс-проверка остановлена: закончено частей ")),
                 qPrintable(m_window->MeasuresLabel()->text()));
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Кросс-проверка остановлена."));
        QVERIFY(!m_window->CrossValidationStop()->isVisible());
        QVERIFY(!m_window->IsCrossValidating());

        // With class models each class's run in a fold stops.
        ClassBuild build;
        build.targetColumn = kColumns - 1;
        m_window->ShowClasses(std::make_unique<ClassSet>(
            MakeClassSet(TableView{values.data(), kColumns, kRowCount, kColumns}, build, false)));
        m_window->StartCrossValidation(kRowCount / 20);
        QVERIFY(m_window->CrossValidationStop()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Progress()->value() >= 1, 30000);
        // The clock starts again for each of the stops, so an earlier one does not add to a later
        // figure.
        stopping.restart();
        QTest::mouseClick(m_window->CrossValidationStop(), Qt::LeftButton);
        QVERIFY(validated.wait(kPromptStopMs));
        QCOMPARE(m_window->MeasuresLabel()->text(), QStringLiteral("Кросс-проверка остановлена."));

        m_window->StartCrossValidation(kRowCount / 20);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Progress()->value() >= 1, 30000);
        stopping.restart();
        // Destroying the window has to stop the work and wait for it, which is why the time is
        // taken around it. The window is then gone, and the reset in cleanup does nothing.
        m_window.reset();
        QVERIFY(stopping.elapsed() < kPromptStopMs);
    }

    // Closing the window only hides it, so the close itself stops a
    // cross-validation under way, of a single model or of class models; shown
    // again, the window tells the stop and can validate anew. A model shown
    // in its place during one stops it too, and its figures never show
    // under the new model.
    void closingTheWindowOrShowingAnotherModelStopsItsCrossValidation()
    {
        constexpr int kRowCount = 3000;
        constexpr int kColumns = 41;
        constexpr int kFolds = kRowCount / 10;
        constexpr int kSafetyMs = 120000;  // only against a hang; nothing is timed
        const std::vector<double> values = NoisyTable(kRowCount, kColumns);
        const TableView table{values.data(), kColumns, kRowCount, kColumns};
        const Model model = NoisyModel(kRowCount, kColumns);
        ClassBuild build;
        build.targetColumn = kColumns - 1;
        const ClassSet classes = MakeClassSet(table, build, false);
        // Each entry shows its kind of model anew, so the steps in the loop run once for a single
        // model and once for class models; the name goes into the failure messages.
        const std::vector<std::pair<const char*, std::function<void()>>> shows = {
            {"single model", [&] { m_window->ShowModel(std::make_unique<ModelData>(MakeModelData(model, table))); }},
            {"class models", [&] { m_window->ShowClasses(std::make_unique<ClassSet>(classes)); }},
        };
        QSignalSpy validated(m_window.get(), &ModelWindow::crossValidated);
        for (const auto& [name, show] : shows) {
            show();
            m_window->StartCrossValidation(kFolds);
            QVERIFY2(m_window->IsCrossValidating(), name);
            QVERIFY2(m_window->close(), name);
            QVERIFY(!m_window->isVisible());
            // Hiding does not wait for the work, so the end comes afterwards and is awaited here.
            // Showing the window sooner could meet a validation that is still stopping.
            QVERIFY2(validated.wait(kSafetyMs), name);
            QVERIFY2(!m_window->IsCrossValidating(), name);

            m_window->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
            QVERIFY2(m_window->MeasuresLabel()->isVisible(), name);
            QVERIFY2(m_window->MeasuresLabel()->text().startsWith(QStringLiteral("Кросс-проверка остановлена")),
                     qPrintable(m_window->MeasuresLabel()->text()));
            // Figures from part of the folds are not the result that was asked for, so a stopped
            // validation leaves no matrix.
            QVERIFY2(!m_window->ConfusionTable()->isVisible(), name);
            QVERIFY2(!m_window->Progress()->isVisible(), name);
            QVERIFY2(!m_window->CrossValidationStop()->isVisible(), name);

            // Validated anew, and this time another model takes its place.
            m_window->StartCrossValidation(kFolds);
            // The button must be enabled again after the stop before, and not merely visible, or
            // the second validation could not be ended by the user.
            QVERIFY2(m_window->CrossValidationStop()->isVisible() && m_window->CrossValidationStop()->isEnabled(), name);
            // Replaces the model while its validation is going on. The small known model also has
            // another number of rows, so a mix-up shows.
            m_window->ShowModel(KnownData());
            QVERIFY2(validated.wait(kSafetyMs), name);
            QVERIFY2(!m_window->IsCrossValidating(), name);
            // Unlike after a close, nothing may be said about the stop here: the label would stand
            // under a model it does not belong to.
            QVERIFY2(!m_window->MeasuresLabel()->isVisible(), name);
            QVERIFY2(!m_window->Progress()->isVisible(), name);
            QVERIFY2(!m_window->CrossValidationStop()->isVisible(), name);
            // The late end of the old validation must not bring the old model back.
            QCOMPARE(m_window->Data()->rowCount, static_cast<int>(kRows.size()));
        }
    }

    // Opening a model file from the menu during a cross-validation opens it
    // and ends the cross-validation, whose figures would not be the new
    // model's; a file that is not opened leaves it going.
    void openingAModelDuringACrossValidationEndsIt()
    {
        constexpr int kRowCount = 3000;
        constexpr int kColumns = 41;
        constexpr int kSafetyMs = 120000;  // only against a hang; nothing is timed
        const std::vector<double> values = NoisyTable(kRowCount, kColumns);
        const Model validated = NoisyModel(kRowCount, kColumns);
        std::string rows;
        for (const std::vector<double>& row : kRows)
            rows += FormatRow(row);
        // The model file names its table by path, so the table is written first and its path put
        // into the model before that is saved. Opening it then needs no further prompt.
        Model known = KnownModel();
        known.tablePath = m_dir->Write("known.txt", rows).string();
        const QString file = QString::fromStdString(m_dir->Write("known.model.json", ModelToJson(known)).string());
        // Well-formed JSON whose format is not the model's, so it is the contents that are refused
        // and not the syntax.
        const QString notModel = QString::fromStdString(m_dir->Write("t.json", "{\"format\": \"other\"}").string());
        QAction* open = m_window->findChild<QAction*>(QStringLiteral("openModel"));
        QVERIFY(open != nullptr);

        m_window->ShowModel(
            std::make_unique<ModelData>(MakeModelData(validated, TableView{values.data(), kColumns, kRowCount, kColumns})));
        QSignalSpy ended(m_window.get(), &ModelWindow::crossValidated);
        m_window->StartCrossValidation(kRowCount / 10);
        QVERIFY(m_window->IsCrossValidating());

        // The refused file comes first, while the validation is going on, to show that only a
        // successful opening ends it.
        m_script->AnswerNextOpen(notModel);
        open->trigger();
        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QVERIFY(m_script->messages[0].text.startsWith(QStringLiteral("Файл ")));
        QVERIFY(m_window->IsCrossValidating());
        QCOMPARE(m_window->Data()->rowCount, kRowCount);

        // Cleared so that the count after the second opening speaks of that opening alone.
        m_script->messages.clear();
        m_script->AnswerNextOpen(file);
        // Connected before the trigger and kept until the validation has ended, so it records each
        // message in between, including one that would be overwritten before the bar could be
        // read.
        QSignalSpy said(m_window->statusBar(), &QStatusBar::messageChanged);
        open->trigger();
        QCOMPARE(m_script->messages.size(), std::size_t{0});
        QCOMPARE(m_window->Data()->rowCount, static_cast<int>(kRows.size()));
        QVERIFY(ended.wait(kSafetyMs));
        // The bar says the model opened, and that the cross-validation
        // stopped; the stop's end overwrites neither (the message may have
        // timed out meanwhile on a slow machine, leaving the bar empty).
        QStringList messages;
        for (const QList<QVariant>& message : said)
            if (!message.at(0).toString().isEmpty())
                messages << message.at(0).toString();
        // One message only, which tells of the opening and the stop together: the list fails if
        // the end of the validation adds one of its own.
        QCOMPARE(messages, QStringList({QStringLiteral("Модель из %1; кросс-проверка остановлена.").arg(QDir::toNativeSeparators(file))}));
        QVERIFY(!m_window->IsCrossValidating());
        QVERIFY(!m_window->MeasuresLabel()->isVisible());
        QVERIFY(!m_window->CrossValidationStop()->isVisible());
        QCOMPARE(Column(*m_window->TermTable(), TermTableModel::Condition),
                 QStringList({"1 <= X1 < 3.5", "0.5 < X1 <= 2 & 4 <= X2 < 6.5", "2.5 < X1 < 3.5"}));
    }

    // A cross-validation of many folds gives a line per fold; the window
    // cuts none of them off: the figures scroll where they do not fit.
    void everyFoldsLineOfACrossValidationCanBeSeen()
    {
        constexpr int kRowCount = 60;
        constexpr int kColumns = 3;
        const std::vector<double> values = NoisyTable(kRowCount, kColumns);
        const Model model = NoisyModel(kRowCount, kColumns);
        m_window->ShowModel(
            std::make_unique<ModelData>(MakeModelData(model, TableView{values.data(), kColumns, kRowCount, kColumns})));
        QSignalSpy validated(m_window.get(), &ModelWindow::crossValidated);
        // 60 rows in 20 folds are small enough to finish, and give one line of figures for each
        // fold.
        m_window->StartCrossValidation(20);
        QVERIFY(validated.wait(120000));
        QTRY_VERIFY(m_window->MeasuresLabel()->isVisible());
        const QLabel& label = *m_window->MeasuresLabel();
        // The last fold's line is looked for, since it would be the first to go missing if the
        // text were cut.
        QVERIFY2(label.text().contains(QStringLiteral("\nЧасть 20:")), qPrintable(label.text()));
        // heightForWidth is the height the wrapped text needs at the present width, so a smaller
        // label would hide lines. It is tried repeatedly because the layout follows the text
        // later.
        QTRY_VERIFY2(label.height() >= label.heightForWidth(label.width()),
                     qPrintable(QStringLiteral("%1 < %2").arg(label.height()).arg(label.heightForWidth(label.width()))));
        // The term table keeps its room.
        QVERIFY(m_window->TermTable()->height() > 3 * m_window->TermTable()->verticalHeader()->defaultSectionSize());
    }

    // A term whose text keeps a column's first, wider bounds is written with
    // those: the note names them and the rows they alone admit.
    void aTermWrittenWithItsFirstBoundsSaysSo()
    {
        const std::vector<double> values = {1, 5, 1, 2, 6, 1, 3, 7, 0, 0.5, 8, 1, 5, 9, 0};
        Model model = KnownModel();
        // The exact bounds 2 < X1 < 4 admit only row 3, whose value is 3.
        Term term{1, 1, {3}, {Bounds(1, 2, false, 4, false)}, {}};
        // The first bounds are wider, 0 < X1 < 4, and would also admit 1, 2 and 0.5 in rows 1, 2
        // and 4; these are the rows the note must name.
        term.firstFactors = {Bounds(1, 0, false, 4, false)};
        model.terms = {term};
        m_window->ShowModel(std::make_unique<ModelData>(MakeModelData(model, TableView{values.data(), 3, 5, 3})));
        const QString tip = m_window->TermTable()->model()->index(0, TermTableModel::Condition).data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains(QStringLiteral("\n0. < X1 < 4.\nпо записи терм допускал бы и строки (3): 1, 2, 4")), qPrintable(tip));
    }

    // However large it was asked to be, the window opens within the screen.
    void windowFitsTheScreen()
    {
        // A window of its own is used, because the one from init has already been shown and the
        // size must be asked for before the first showing.
        ModelWindow window(nullptr);
        window.resize(5000, 4000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect free = window.screen()->availableGeometry();
        QVERIFY(window.width() <= free.width() && window.height() <= free.height());
        // Fitting in size is not enough: the window must also begin inside the free area and not
        // beside or above it.
        QVERIFY(free.contains(window.geometry().topLeft()));
    }

    void tooltipNamesTheRowItsClassAndValue()
    {
        TermPicture& picture = *m_window->Picture();
        m_window->TermTable()->selectRow(1);
        // Uses the widget's present size and the selected term, so the dots lie where the picture
        // has them and the mouse would find them.
        const TermPlotLayout layout(picture.size(), *m_window->Data(), 1);
        const std::vector<PlotDot> dots = layout.Dots();
        // Dots are listed lane by lane with the rows in order, so 6 + 3 skips the six of the first
        // lane and takes row 4 in the lane of X2.
        const PlotDot& row4OnX2 = dots[6 + 3];
        // One pixel beside the centre still counts as on the dot. The row meets no term, so the
        // text ends with its class.
        QCOMPARE(picture.TipAt(row4OnX2.centre + QPointF(1, 1)), std::optional<QString>(QStringLiteral("Строка 4: X2 = 5.5; X3 = 0, нецелевая")));
        const PlotDot& row1 = dots[0];
        QCOMPARE(picture.TipAt(row1.centre), std::optional<QString>(QStringLiteral("Строка 1: X1 = 1; X3 = 1, целевая, покрыта термом")));
        // Away from any dot there is no tip, rather than an empty one.
        QCOMPARE(picture.TipAt(QPointF(2, 2)), std::nullopt);
    }

    void clickOnTheOverviewSelectsTheTerm()
    {
        // The overview is the second page; it is brought to the front first so that it has its
        // final size before the layout is computed from it.
        m_window->Pictures()->setCurrentIndex(1);
        ModelOverview& overview = *m_window->Overview();
        const OverviewLayout layout(overview.size(), *m_window->Data());
        // A bar is asked for by the term's index and its number of target rows, which sets the
        // height. Term 3 has one, and its centre is surely inside.
        QTest::mouseClick(&overview, Qt::LeftButton, {}, layout.Bar(2, 1).center().toPoint());
        QCOMPARE(m_window->Picture()->TermIndex(), 2);
        // A point 2 pixels inside the strip's cell for row 1 and term 2, clear of the border with
        // its neighbours.
        const QPointF line = layout.strip.topLeft() + QPointF(layout.StripX(0) + 2, layout.StripY(1) + 2);
        QTest::mouseClick(&overview, Qt::LeftButton, {}, line.toPoint());
        QCOMPARE(m_window->Picture()->TermIndex(), 1);
        // The same point names both the term of its line and the row of its column, so one place
        // in the strip answers for the two.
        QVERIFY(overview.TipAt(line)->startsWith(QStringLiteral("Терм 2: целевых строк 2, условий 2\nСтрока 1: целевая, покрыта")));
    }

    // With class models a row is named by its class, not as in or out of
    // the target's.
    void overviewTipNamesTheClassWithClassModels()
    {
        const std::vector<double> values = Flat(kRows);
        // The list gives the class of each row as an index into the names after it. Row 1 has
        // index 0, so its tip must say "setosa".
        m_window->ShowModel(std::make_unique<ModelData>(
            MakeModelData(KnownModel(), TableView{values.data(), 3, 6, 3}, {0, 0, 0, 1, 1, 2}, {"setosa", "other", "x"})));
        m_window->Pictures()->setCurrentIndex(1);
        const ModelOverview& overview = *m_window->Overview();
        const OverviewLayout layout(overview.size(), *m_window->Data());
        const QPointF line = layout.strip.topLeft() + QPointF(layout.StripX(0) + 2, layout.StripY(1) + 2);
        QCOMPARE(overview.TipAt(line), std::optional<QString>(QStringLiteral("Терм 2: целевых строк 2, условий 2\nСтрока 1: класс setosa, покрыта")));
    }

    void picturesFollowThePalette()
    {
        QPalette dark = m_window->palette();
        dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        m_window->Picture()->setPalette(dark);
        m_window->Overview()->setPalette(dark);
        // The pixel near the corner is clear of the drawing and shows the background, which must
        // come from the palette's base colour and not be a fixed white.
        QCOMPARE(m_window->Picture()->grab().toImage().pixelColor(2, 2), QColor(0x20, 0x20, 0x20));
        m_window->Pictures()->setCurrentIndex(1);
        QCOMPARE(m_window->Overview()->grab().toImage().pixelColor(2, 2), QColor(0x20, 0x20, 0x20));
    }

    // A term of many factors keeps its lanes high enough to read; the picture scrolls.
    void longTermScrollsLaneByLane()
    {
        Model model = KnownModel();
        Term longTerm{1, 3, {1, 2, 3}, {}, {}};
        // f % 2 switches between columns 1 and 2, so 40 factors are made from a table that has
        // only two columns to use.
        for (int f = 0; f < 40; ++f)
            longTerm.factors.push_back(Bounds(1 + f % 2, -100, true, 100, true));
        model.terms = {longTerm};
        m_window->ShowModel(KnownData(model));
        // The picture grows when the layout is next done, so the height is awaited. It has to be
        // settled before a layout is computed from it below.
        QTRY_VERIFY(m_window->Picture()->height() >= TermPlotLayout::NeededHeight(40));
        const TermPlotLayout layout(m_window->Picture()->size(), *m_window->Data(), 0);
        QVERIFY(layout.Lane(0).height() >= TermPlotLayout::kMinLaneHeight);
        auto* scroll = m_window->findChild<QScrollArea*>(QStringLiteral("pictureScroll"));
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // One step of the scroll bar moves the picture by the least height of a lane.
        QCOMPARE(scroll->verticalScrollBar()->singleStep(), static_cast<int>(TermPlotLayout::kMinLaneHeight));
    }

    // Values that repeat spread sideways, less than halfway to the next value.
    void repeatedValuesSpreadSideways()
    {
        std::vector<double> values;
        // X1 takes only 0, 1 and 2, so over a dozen rows share each value, and half of the rows
        // are in the class.
        for (int row = 0; row < 40; ++row)
            values.insert(values.end(), {static_cast<double>(row % 3), 0.0 + row, row < 20 ? 1.0 : 0.0});
        Model model = KnownModel();
        model.rowCount = 40;
        model.terms = {{1, 20, {}, {Bounds(1, 0, true, 1, true)}, {}}};
        const ModelData data = MakeModelData(model, TableView{values.data(), 3, 40, 3});
        const TermPlotLayout layout(QSizeF(640, 200), data, 0);
        // The distance between two neighbouring values on the axis, against which the spread is
        // measured.
        const double gap = layout.X(0, 1) - layout.X(0, 0);
        bool moved = false;
        for (const PlotDot& dot : layout.Dots()) {
            const double exact = layout.X(0, data.Value(dot.row, 1));
            // Dots leave their value by at most 0.3 of that distance. Two neighbours then use up
            // 0.6 of it at most, so their groups cannot run into each other.
            QVERIFY(std::abs(dot.centre.x() - exact) <= 0.3 * gap + 1e-9);
            moved = moved || std::abs(dot.centre.x() - exact) > 1.0;
        }
        // Without this the limit above would also be met by dots that were not spread at all.
        QVERIFY(moved);
    }

    void overviewMarksTheRowsEachTermCovers()
    {
        const std::unique_ptr<ModelData> data = KnownData();
        const QSize size(620, 316);
        const OverviewLayout layout(size, *data);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter is in a block of its own so that it has finished before the image is
            // read.
            QPainter painter(&image);
            ModelOverview::Paint(painter, size, *data);
        }
        // Bars in report order, the highest for the largest cover.
        QCOMPARE(layout.Bar(0, 3).height(), layout.bars.height());
        // Bar heights follow the number of target rows: term 3 has one where the highest has
        // three, so a third.
        QCOMPARE(layout.Bar(2, 1).height(), layout.bars.height() / 3);
        QVERIFY(layout.Bar(0, 3).right() <= layout.Bar(1, 2).left());
        // Strip cells: 100 pixels a row, 60 a term.
        for (int term = 0; term < 3; ++term)
            for (int row = 0; row < 6; ++row) {
                // Aims at the middle of a cell, 50 across and 30 down, so its borders cannot
                // influence the colour.
                const QPointF cell = layout.strip.topLeft() + QPointF(layout.StripX(row) + 50, layout.StripY(term) + 30);
                const bool covers = std::find(data->coveredRows[term].begin(), data->coveredRows[term].end(), row) !=
                                    data->coveredRows[term].end();
                // Covered cells have the colour of the class; the others must be left in the
                // image's white.
                QCOMPARE(PixelAt(image, cell), covers ? TermPlotLayout::ClassColour() : QColor(Qt::white));
            }
    }

    void testOnTableGivesTheConfusionMatrix()
    {
        // Row 1 is covered and in the class, row 2 covered and outside it,
        // row 3 in the class and uncovered, rows 4 and 5 neither.
        const auto table = m_dir->Write("test.txt", "1 5 1\n2 6 0\n4 5 1\n5 8 0\n0 9 0\n");
        m_script->AnswerNextOpen(QString::fromStdString(table.string()));
        // Selects a term other than the first, to show further down that a test does not reset the
        // selection.
        m_window->TermTable()->selectRow(1);
        m_window->TestOnTable();
        QCOMPARE(m_window->Picture()->TermIndex(), 1);
        QCOMPARE(m_script->messages.size(), std::size_t{0});
        const QTableWidget& confusion = *m_window->ConfusionTable();
        // The upper line is the target rows, row 1 covered and row 3 not; the lower one the
        // others, row 2 covered and rows 4 and 5 not.
        QCOMPARE(confusion.item(0, 0)->text(), QStringLiteral("1"));
        QCOMPARE(confusion.item(0, 1)->text(), QStringLiteral("1"));
        QCOMPARE(confusion.item(1, 0)->text(), QStringLiteral("1"));
        QCOMPARE(confusion.item(1, 1)->text(), QStringLiteral("2"));
        // Right are row 1 and rows 4 and 5, so 3/5. One of the two covered rows is in the class,
        // and one of the two class rows is covered, so precision, recall and F1 are all 0.5.
        QVERIFY(m_window->MeasuresLabel()->text().endsWith(
            QStringLiteral("Доля верных 0.6000   Точность 0.5000   Полнота 0.5000   F1 0.5000")));
        // Both lines show whole.
        QCOMPARE(confusion.verticalHeaderItem(1)->text(), QStringLiteral("Нецелевая строка"));
        // The lower edge of the second line must lie within the viewport, otherwise part of the
        // matrix would need scrolling.
        QVERIFY(confusion.viewport()->height() >= confusion.rowViewportPosition(1) + confusion.rowHeight(1));
        const QTableView& terms = *m_window->TermTable();
        QCOMPARE(Column(terms, TermTableModel::TestTarget), QStringList({"1", "1", "0"}));
        QCOMPARE(Column(terms, TermTableModel::TestNonTarget), QStringList({"1", "1", "0"}));
        // Term 3 covers no row of this table, so its precision would be 0/0; a dash stands there
        // instead of a number.
        QCOMPARE(Column(terms, TermTableModel::TestPrecision), QStringList({"0.5000", "0.5000", "—"}));
    }

    // A table read for a test, or for a model file, that holds rows of
    // another number of fields or cells without a number is still used; the
    // status bar says what its reading changed, the whole account as its tip.
    void aTableReadWithRaggedRowsSaysSo()
    {
        // Row 2 is a field short and reads 0 in X3, row 4 has one too many.
        const std::string ragged = "1 5 1\n2 6\n4 5 1\n5 8 0 7\n0 9 0\n";
        m_script->AnswerNextOpen(QString::fromStdString(m_dir->Write("ragged.txt", ragged).string()));
        m_window->TestOnTable();
        QCOMPARE(m_script->messages.size(), std::size_t{0});
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Строк иной длины: 2, первая: стр. 2, полей 2."));
        QVERIFY2(m_window->statusBar()->toolTip().contains(QStringLiteral("Последняя строка задаёт столбцы (3)")),
                 qPrintable(m_window->statusBar()->toolTip()));
        // Rows 1 and 3 have the value 1. Row 2 lost its third field and reads 0, so it counts as a
        // row outside the class.
        QVERIFY(m_window->MeasuresLabel()->text().startsWith(QStringLiteral("Проверка на «ragged.txt»: строк 5, целевых 2 из 5")));

        m_script->AnswerNextOpen(QString::fromStdString(m_dir->Write("clean.txt", "1 5 1\n2 6 0\n").string()));
        m_window->TestOnTable();
        // A table read without changes must also remove what was said about the one before.
        QVERIFY(m_window->statusBar()->currentMessage().isEmpty());
        QVERIFY(m_window->statusBar()->toolTip().isEmpty());

        Model model = KnownModel();
        // Row 2 has "NA" in column 2 and row 3 is a field short, while the last row still sets
        // three columns, so the model fits and the file opens.
        model.tablePath = m_dir->Write("known.txt", "1 5 1\n2 NA 1\n3 7\n4 5.5 0\n5 8 0\n0 9 0\n").string();
        QVERIFY(m_window->OpenModelFile(QString::fromStdString(m_dir->Write("known.model.json", ModelToJson(model)).string())));
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Ячеек без числа: 1, строк иной длины: 1."));
        QVERIFY(m_window->statusBar()->toolTip().startsWith(QStringLiteral("Ячеек без числа: 1 (как 0), первая: стр. 2, ст. 2.\n")));
    }

    // The table is opened by the file system's bytes of its name, whatever
    // its characters.
    void testOnATableOfACyrillicNameOpensIt()
    {
        const auto table = m_dir->Write("проверка.txt", "1 5 1\n2 6 0\n4 5 1\n5 8 0\n0 9 0\n");
        m_script->AnswerNextOpen(QString::fromStdString(table.string()));
        m_window->TestOnTable();
        QCOMPARE(m_script->messages.size(), std::size_t{0});
        // The rows are those of the confusion matrix test, so two uncovered rows outside the class
        // show that the file was really read.
        QCOMPARE(m_window->ConfusionTable()->item(1, 1)->text(), QStringLiteral("2"));
    }

    void testOnTableRefusesOtherColumns()
    {
        const auto table = m_dir->Write("two.txt", "1 5\n2 6\n");
        m_script->AnswerNextOpen(QString::fromStdString(table.string()));
        m_window->TestOnTable();
        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QCOMPARE(m_script->messages[0].text,
                 QStringLiteral("Таблица «two.txt» содержит столбцов: 2, а модель построена на таблице со столбцами: 3."));
        // The column count is that of the model alone: a refused table must not leave columns of a
        // test behind.
        QCOMPARE(m_window->TermTable()->model()->columnCount(), int(TermTableModel::Factors) + 1);
    }

    void testOnAMissingTableSaysSo()
    {
        m_script->AnswerNextOpen(QString::fromStdString((m_dir->Path() / "missing.txt").string()));
        m_window->TestOnTable();
        QCOMPARE(m_script->messages.size(), std::size_t{1});
        // The message begins with the core's own text for a failed opening, so the test follows
        // that text if it is reworded.
        QVERIFY(m_script->messages[0].text.startsWith(QtFromCore(Texts::OpenFailed())));
        QCOMPARE(m_window->TermTable()->model()->columnCount(), int(TermTableModel::Factors) + 1);
    }

    void exportedModelReadsBack()
    {
        const QString path = QString::fromStdString((m_dir->Path() / "model.json").string());
        m_script->AnswerNextSave(path);
        m_window->ExportModelJson();
        // Reads the file with the program's own reader, so writer and reader are checked against
        // each other.
        const Model back = ModelFromJson(ReadBytes(path.toStdString()));
        const Model known = KnownModel();
        QCOMPARE(back.terms.size(), known.terms.size());
        for (std::size_t t = 0; t < known.terms.size(); ++t) {
            QCOMPARE(back.terms[t].rows, known.terms[t].rows);
            for (std::size_t f = 0; f < known.terms[t].factors.size(); ++f) {
                QCOMPARE(back.terms[t].factors[f].lower, known.terms[t].factors[f].lower);
                QCOMPARE(back.terms[t].factors[f].upperInclusive, known.terms[t].factors[f].upperInclusive);
            }
        }
    }

    // A model file opens on the table it names, with the covers the run's
    // model has there; without that table, on one chosen; a file that is no
    // model, or a table of other columns, is refused with a message and the
    // model shown stays.
    void aModelFileOpensOnItsTable()
    {
        std::string rows;
        for (const std::vector<double>& row : kRows)
            rows += FormatRow(row);
        const std::filesystem::path table = m_dir->Write("known.txt", rows);
        Model model = KnownModel();
        model.tablePath = table.string();
        const QString file = QString::fromStdString(m_dir->Write("known.model.json", ModelToJson(model)).string());
        // The covers to expect are computed from the same model on kRows, which is also what the
        // written table contains.
        const std::unique_ptr<ModelData> expected = KnownData(model);

        // Empties the window first, so that what is shown afterwards can only have come from the
        // file.
        m_window->ShowModel(nullptr);
        QVERIFY(m_window->OpenModelFile(file));
        QCOMPARE(m_script->messages.size(), std::size_t{0});
        QCOMPARE(m_window->Data()->model.terms.size(), std::size_t{3});
        QCOMPARE(m_window->Data()->coveredRows, expected->coveredRows);
        QCOMPARE(Column(*m_window->TermTable(), TermTableModel::Condition),
                 QStringList({"1 <= X1 < 3.5", "0.5 < X1 <= 2 & 4 <= X2 < 6.5", "2.5 < X1 < 3.5"}));

        // The model now names a table that does not exist, so opening it has to ask for another;
        // the answer queued below is the table written before.
        model.tablePath = (m_dir->Path() / "gone.txt").string();
        const QString moved = QString::fromStdString(m_dir->Write("moved.model.json", ModelToJson(model)).string());
        m_window->ShowModel(nullptr);
        m_script->AnswerNextOpen(QString::fromStdString(table.string()));
        QVERIFY(m_window->OpenModelFile(moved));
        // The one message tells which table was missing, before the question for another.
        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QVERIFY(m_script->messages[0].text.contains(QStringLiteral("gone.txt")));
        QCOMPARE(m_window->Data()->coveredRows, expected->coveredRows);

        m_script->messages.clear();
        const QString notModel = QString::fromStdString(m_dir->Write("t.json", "{\"format\": \"other\"}").string());
        QVERIFY(!m_window->OpenModelFile(notModel));
        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QVERIFY(m_script->messages[0].text.startsWith(QStringLiteral("Файл ")));

        m_script->messages.clear();
        // Overwrites the table that the first model file names with one of two columns. The model
        // file itself is unchanged and valid, so the refusal can only come from the table.
        m_dir->Write("known.txt", "1 2\n3 4\n");
        QVERIFY(!m_window->OpenModelFile(file));
        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QVERIFY(m_script->messages[0].text.contains(QStringLiteral("столбцов: 2")));
        // The covers are still those of the model opened before, so the refusal did not replace it
        // halfway.
        QCOMPARE(m_window->Data()->coveredRows, expected->coveredRows);
    }

    void exportedTermsReadBack()
    {
        const QString path = QString::fromStdString((m_dir->Path() / "terms.csv").string());
        m_script->AnswerNextSave(path);
        m_window->ExportTermsCsv();
        // Unlike the window, which shows 0.6667, the file holds the numbers to full precision.
        // Conditions are quoted and the lines end with a carriage return and a line feed, so the
        // comparison is made on the bytes.
        QCOMPARE(ReadBytes(path.toStdString()),
                 std::string("number,rank,rows,condition,target_rows,non_target_rows,coverage,precision,lift,only_rows,factors\r\n"
                             "1,3,3,\"1 <= X1 < 3.5\",3,0,1,1,2,0,1\r\n"
                             "2,2,2,\"0.5 < X1 <= 2 & 4 <= X2 < 6.5\",2,0,0.6666666666666666,1,2,0,2\r\n"
                             "3,1,1,\"2.5 < X1 < 3.5\",1,0,0.3333333333333333,1,2,0,1\r\n"));
        QVERIFY(m_window->statusBar()->currentMessage().endsWith(QDir::toNativeSeparators(path)));
    }

    // At the size on screen unless another is chosen, with the term's
    // number and conditions as the caption above the picture.
    void exportedPicturesReadBack_data()
    {
        QTest::addColumn<QSize>("chosen");  // empty: the size shown
        QTest::addColumn<int>("dpi");
        QTest::newRow("as shown") << QSize() << 96;
        QTest::newRow("for print") << QSize(1800, 1200) << 300;
    }
    void exportedPicturesReadBack()
    {
        QFETCH(QSize, chosen);
        QFETCH(int, dpi);
        // With no size chosen the picture is expected at the size on screen, which differs with
        // the layout, so it is asked for rather than written down.
        const QSize size = chosen.isEmpty() ? m_window->Picture()->size() : chosen;
        const QString svg = QString::fromStdString((m_dir->Path() / "term.svg").string());
        const QString png = QString::fromStdString((m_dir->Path() / "term.png").string());
        // Answers are used in the order given: the first save goes to the SVG and the second to
        // the PNG, so the exports below must keep that order.
        m_script->AnswerNextSave(svg);
        m_script->AnswerNextSave(png);
        // Each export asks for a size once, so two answers are queued. Without any, the size shown
        // is used.
        if (!chosen.isEmpty()) {
            m_script->AnswerNextPictureSize(PictureSize{chosen, dpi});
            m_script->AnswerNextPictureSize(PictureSize{chosen, dpi});
        }
        m_window->ExportPictureSvg();
        QVERIFY(m_window->statusBar()->currentMessage().endsWith(QDir::toNativeSeparators(svg)));
        m_window->ExportPicturePng();
        QVERIFY(m_window->statusBar()->currentMessage().endsWith(QDir::toNativeSeparators(png)));
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), QSizeF(size)));
        const QString svgText = QString::fromUtf8(QByteArray::fromStdString(ReadBytes(svg.toStdString())));
        // The caption is stored as separate pieces of text, split after the bracket, so each piece
        // is looked for by itself. The signs of the condition appear escaped, as XML requires.
        QVERIFY(svgText.contains(QStringLiteral(">Терм 1 (</text>")));
        QVERIFY(svgText.contains(QStringLiteral(">known.txt, X3 = 1): 1 &lt;= X1 &lt; 3.5</text>")));
        QVERIFY(svgText.contains(QStringLiteral("<title>TORV: known.txt, X3 = 1</title>")));
        QImage image(png);
        QCOMPARE(image.size(), size);
        // PNG keeps its resolution in whole dots per metre and an inch is 0.0254 m: 300 dpi
        // becomes 11811 and 96 dpi becomes 3780.
        QCOMPARE(image.dotsPerMeterX(), qRound(dpi / 0.0254));
        // The picture lies under the caption, laid out at the height left.
        double caption = 0;
        {
            // The caption's height depends on the resolution it is drawn at, so it is measured on
            // an image with the same size and resolution as the exported one.
            QImage probe(size, QImage::Format_RGB32);
            probe.setDotsPerMeterX(image.dotsPerMeterX());
            probe.setDotsPerMeterY(image.dotsPerMeterY());
            QPainter painter(&probe);
            caption = m_window->CaptionHeight(painter, size.width());
        }
        // Guards the comparison below, which would also pass for a picture without a caption if
        // the height came out as 0.
        QVERIFY(caption > 10);
        const std::unique_ptr<ModelData> data = KnownData();
        // The layout gets only the height below the caption, and each dot is then looked for that
        // much lower in the file.
        for (const PlotDot& dot : TermPlotLayout(QSizeF(size.width(), size.height() - caption), *data, 0).Dots())
            QCOMPARE(PixelAt(image, dot.centre + QPointF(0, caption)),
                     dot.inClass ? TermPlotLayout::ClassColour() : TermPlotLayout::OtherColour());
    }

    // A table name that XML would read as markup is escaped in the title.
    void pictureTitleOfAnyTableNameKeepsTheFileWhole()
    {
        Model model = KnownModel();
        // Contains all three signs that have a meaning in XML text, so one name checks the
        // escaping of each.
        model.tablePath = "/tmp/a<&>b.txt";
        m_window->ShowModel(KnownData(model));
        const QString svg = QString::fromStdString((m_dir->Path() / "named.svg").string());
        m_script->AnswerNextSave(svg);
        m_window->ExportPictureSvg();
        // The renderer has to parse the whole file, so a single unescaped sign in the title would
        // make it invalid.
        QVERIFY(QSvgRenderer(svg).isValid());
        const QString svgText = QString::fromUtf8(QByteArray::fromStdString(ReadBytes(svg.toStdString())));
        QVERIFY(svgText.contains(QStringLiteral("<title>TORV: a&lt;&amp;&gt;b.txt, X3 = 1</title>")));
    }

    void cancelledPictureSizeWritesNothing()
    {
        const QString png = QString::fromStdString((m_dir->Path() / "term.png").string());
        m_script->AnswerNextSave(png);
        // An empty answer means that the size dialog was cancelled. The file name had been given
        // by then, so this is the last point at which the export can still be called off.
        m_script->AnswerNextPictureSize(std::nullopt);
        m_window->ExportPicturePng();
        QVERIFY(!QFileInfo::exists(png));
    }

    void exportToAnUnwritablePlaceSaysSo()
    {
        // The folders "no" and "such" are not there, so the file cannot be created, on any
        // platform and for any user.
        m_script->AnswerNextSave(QString::fromStdString((m_dir->Path() / "no" / "such" / "model.json").string()));
        m_window->ExportModelJson();
        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QVERIFY(m_script->messages[0].text.startsWith(QStringLiteral("Файл «")));
    }

private:
    // Members are destroyed in reverse order, so the window goes before the script and the folder
    // here too, as in cleanup.
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<PromptScript> m_script;
    std::unique_ptr<ModelWindow> m_window;
};

QTEST_MAIN(ModelWindowTest)
#include "ModelWindowTest.moc"
