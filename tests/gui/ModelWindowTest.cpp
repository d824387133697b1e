// The model window on a small known model: the term table, the pictures'
// geometry and colours, the test on another table and the exports.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSvgRenderer>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "FormWidget.h"
#include "MainFrame.h"
#include "ModelData.h"
#include "ModelJson.h"
#include "ModelOverview.h"
#include "ModelWindow.h"
#include "NotifyListBox.h"
#include "Prompts.h"
#include "QtText.h"
#include "TermPicture.h"
#include "TermPlotLayout.h"
#include "TermTableModel.h"
#include "Texts.h"
#include "gui/GuiDriver.h"
#include "support/TempDir.h"

using namespace torv;

namespace {

// X1, X2 and the target X3 (value 1): rows 1-3 are in the class.
const std::vector<std::vector<double>> kRows = {
    {1, 5, 1}, {2, 6, 1}, {3, 7, 1}, {4, 5.5, 0}, {5, 8, 0}, {0, 9, 0},
};

Factor Bounds(int column, double lower, bool lowerInclusive, double upper, bool upperInclusive)
{
    return Factor{column, lower, lowerInclusive, upper, upperInclusive};
}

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

std::vector<double> Flat(const std::vector<std::vector<double>>& rows)
{
    std::vector<double> values;
    for (const auto& row : rows)
        values.insert(values.end(), row.begin(), row.end());
    return values;
}

std::unique_ptr<ModelData> KnownData(Model model = KnownModel())
{
    const std::vector<double> values = Flat(kRows);
    const TableView table{values.data(), 3, static_cast<int>(kRows.size()), 3};
    return std::make_unique<ModelData>(MakeModelData(std::move(model), table));
}

QStringList Column(const QTableView& view, int column)
{
    QStringList texts;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        texts << view.model()->index(row, column).data().toString();
    return texts;
}

QImage Rendered(const ModelData& data, int term, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TermPicture::Paint(painter, size, data, term);
    return image;
}

QColor PixelAt(const QImage& image, QPointF point)
{
    return image.pixelColor(static_cast<int>(point.x()), static_cast<int>(point.y()));
}

const QColor kEdge(0x2c, 0x7a, 0x2c);

// The share of a vertical line's pixels in the band-end colour, away from
// the dots drawn over it: all of a solid line, about half of a dashed one.
double EdgeShare(const QImage& image, const std::vector<PlotDot>& dots, int x, double top, double bottom)
{
    int edge = 0;
    int all = 0;
    for (int y = static_cast<int>(top) + 2; y < static_cast<int>(bottom) - 6; ++y) {
        const bool nearDot = std::any_of(dots.begin(), dots.end(), [&](const PlotDot& dot) {
            return std::abs(dot.centre.x() - x) < 5 && std::abs(dot.centre.y() - y) < 5;
        });
        if (nearDot)
            continue;
        ++all;
        edge += image.pixelColor(x, y) == kEdge;
    }
    return all == 0 ? 0.0 : static_cast<double>(edge) / all;
}

}  // namespace

class ModelWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDir>();
        m_script = std::make_unique<PromptScript>();
        m_window = std::make_unique<ModelWindow>(nullptr);
        m_window->resize(900, 700);
        m_window->ShowModel(KnownData());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        m_window.reset();
        m_script.reset();
        m_dir.reset();
    }

    void termTableShowsTheTermsInReportOrder()
    {
        const QTableView& table = *m_window->TermTable();
        QCOMPARE(Column(table, TermTableModel::Number), QStringList({"1", "2", "3"}));
        QCOMPARE(Column(table, TermTableModel::Rank), QStringList({"3", "2", "1"}));
        QCOMPARE(Column(table, TermTableModel::Condition),
                 QStringList({"1 <= X1 < 3.5", "0.5 < X1 <= 2 & 4 <= X2 < 6.5", "2.5 < X1 < 3.5"}));
        QCOMPARE(Column(table, TermTableModel::Rows), QStringList({"3", "2", "1"}));
    }

    void termTableShowsColumnNames()
    {
        Model named = KnownModel();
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
        QTest::newRow("rank ascending") << int(TermTableModel::Rank) << int(Qt::AscendingOrder) << QStringList{"3", "2", "1"};
        QTest::newRow("number descending") << int(TermTableModel::Number) << int(Qt::DescendingOrder) << QStringList{"3", "2", "1"};
        QTest::newRow("conditions as text") << int(TermTableModel::Condition) << int(Qt::AscendingOrder) << QStringList{"2", "1", "3"};
        QTest::newRow("rows descending") << int(TermTableModel::Rows) << int(Qt::DescendingOrder) << QStringList{"1", "2", "3"};
    }
    void termTableSortsByAnyColumn()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, numbers);
        m_window->TermTable()->sortByColumn(column, Qt::SortOrder(order));
        QCOMPARE(Column(*m_window->TermTable(), TermTableModel::Number), numbers);
    }

    // Ranks of 10 and 9 sort as numbers, not as texts.
    void sortingIsNumeric()
    {
        Model model = KnownModel();
        model.terms[0].rank = 10;
        model.terms[1].rank = 9;
        m_window->ShowModel(KnownData(model));
        m_window->TermTable()->sortByColumn(TermTableModel::Rank, Qt::DescendingOrder);
        QCOMPARE(Column(*m_window->TermTable(), TermTableModel::Number), QStringList({"1", "2", "3"}));
    }

    void copyGivesTheSelectedLinesAsTabSeparatedText()
    {
        QTableView& table = *m_window->TermTable();
        table.sortByColumn(TermTableModel::Rank, Qt::AscendingOrder);
        table.clearSelection();
        table.selectionModel()->select(table.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        table.selectionModel()->select(table.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        table.setFocus();
        QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("3\t1\t2.5 < X1 < 3.5\t1\n"
                                                                    "1\t3\t1 <= X1 < 3.5\t3\n"));
    }

    void selectingATermShowsItsPictureAndRows()
    {
        QTableView& table = *m_window->TermTable();
        QCOMPARE(m_window->Picture()->TermIndex(), 0);
        QCOMPARE(m_window->CoveredRows()->toPlainText(), QStringLiteral("Терм 1 покрывает строки (3): 1, 2, 3"));
        table.sortByColumn(TermTableModel::Rank, Qt::AscendingOrder);
        table.selectRow(0);
        QCOMPARE(m_window->Picture()->TermIndex(), 2);
        QCOMPARE(m_window->CoveredRows()->toPlainText(), QStringLiteral("Терм 3 покрывает строки (1): 3"));
    }

    // Term 2 at 640 × 200: two lanes, axes from 140 to 616; X1 spans 0..5
    // and X2 spans 4..9 (its lower bound lies below the data).
    void bandEndsSitAtTheirValues()
    {
        const std::unique_ptr<ModelData> data = KnownData();
        const TermPlotLayout layout(QSizeF(640, 200), *data, 1);
        QCOMPARE(layout.LaneCount(), 2);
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
        QCOMPARE(layout.Lane(0), QRectF(0, 8, 640, 92));
        QCOMPARE(layout.Lane(1), QRectF(0, 100, 640, 92));
        QVERIFY(layout.Band(0).top() >= layout.Lane(0).top() && layout.Band(0).bottom() <= layout.Lane(0).bottom());
    }

    // Closed ends are drawn as solid lines, open ends as dashed ones.
    void bandEndsAreDrawnByKind()
    {
        const std::unique_ptr<ModelData> data = KnownData();
        const QSize size(640, 200);
        const TermPlotLayout layout(size, *data, 1);
        const QImage image = Rendered(*data, 1, size);
        for (int lane = 0; lane < 2; ++lane) {
            const QRectF band = layout.Band(lane);
            for (const BandEnd& end : {layout.Lower(lane), layout.Upper(lane)}) {
                const double share = EdgeShare(image, layout.Dots(), static_cast<int>(end.x), band.top(), layout.AxisY(lane));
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
        QCOMPARE(dots.size(), std::size_t{12});
        int inClass = 0;
        int covered = 0;
        for (const PlotDot& dot : dots) {
            inClass += dot.inClass;
            covered += dot.covered;
            QCOMPARE(dot.covered, dot.row == 0 || dot.row == 1);
        }
        QCOMPARE(inClass, 6);
        QCOMPARE(covered, 4);
        // Row 4 (0-based 3) sits at 4 on X1's axis, in the lower half.
        const PlotDot& row4 = dots[3];
        QCOMPARE(row4.centre.x(), 140.0 + 0.8 * 476);
        QVERIFY(row4.centre.y() > layout.DotArea(0).center().y());

        const QImage image = Rendered(*data, 1, size);
        for (const PlotDot& dot : dots)
            QCOMPARE(PixelAt(image, dot.centre), dot.inClass ? TermPlotLayout::ClassColour() : TermPlotLayout::OtherColour());
    }

    // A column whose every value is equal puts its rows mid-axis.
    void constantColumnSitsMidAxis()
    {
        Model model = KnownModel();
        model.terms = {{1, 3, {1, 2, 3}, {Bounds(1, 1, true, 3.5, false)}, {}}};
        std::vector<double> values = Flat(kRows);
        for (std::size_t row = 0; row < kRows.size(); ++row)
            values[row * 3] = 2.0;
        model.terms[0].factors[0] = Bounds(1, 2, true, 2, true);
        const ModelData data = MakeModelData(model, TableView{values.data(), 3, 6, 3});
        const TermPlotLayout layout(QSizeF(640, 100), data, 0);
        QCOMPARE(layout.Lower(0).x, 378.0);
        QCOMPARE(layout.Dots().front().centre.x(), 378.0);
    }

    // The rows a term covers over the whole table, of either class, with a
    // bound on a table value counted by its kind.
    void coveredRowsFollowTheBounds_data()
    {
        QTest::addColumn<QList<double>>("bounds");  // per factor: column, lower, lower closed, upper, upper closed
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("closed ends on values") << QList<double>{1, 1, 1, 4, 1} << QList<int>{0, 1, 2, 3};
        QTest::newRow("open ends on values") << QList<double>{1, 1, 0, 4, 0} << QList<int>{1, 2};
        QTest::newRow("two factors") << QList<double>{1, 0, 1, 5, 1, 2, 5.5, 1, 8, 0} << QList<int>{1, 2, 3};
        QTest::newRow("no factor covers all") << QList<double>{} << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("infinite bounds") << QList<double>{2, -qInf(), 0, 6, 0} << QList<int>{0, 3};
    }
    void coveredRowsFollowTheBounds()
    {
        QFETCH(QList<double>, bounds);
        QFETCH(QList<int>, rows);
        Model model = KnownModel();
        model.terms.resize(1);
        model.terms[0].factors.clear();
        for (qsizetype i = 0; i + 4 < bounds.size(); i += 5)
            model.terms[0].factors.push_back(
                Bounds(static_cast<int>(bounds[i]), bounds[i + 1], bounds[i + 2] != 0, bounds[i + 3], bounds[i + 4] != 0));
        const std::unique_ptr<ModelData> data = KnownData(model);
        QCOMPARE(QList<int>(data->coveredRows[0].begin(), data->coveredRows[0].end()), rows);
    }

    void overviewMarksTheRowsEachTermCovers()
    {
        const std::unique_ptr<ModelData> data = KnownData();
        const QSize size(620, 316);
        const OverviewLayout layout(size, *data);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            ModelOverview::Paint(painter, size, *data);
        }
        // Bars in report order, the highest for the largest cover.
        QCOMPARE(layout.Bar(0, 3).height(), layout.bars.height());
        QCOMPARE(layout.Bar(2, 1).height(), layout.bars.height() / 3);
        QVERIFY(layout.Bar(0, 3).right() <= layout.Bar(1, 2).left());
        // Strip cells: 100 pixels a row, 60 a term.
        for (int term = 0; term < 3; ++term)
            for (int row = 0; row < 6; ++row) {
                const QPointF cell = layout.strip.topLeft() + QPointF(layout.StripX(row) + 50, layout.StripY(term) + 30);
                const bool covers = std::find(data->coveredRows[term].begin(), data->coveredRows[term].end(), row) !=
                                    data->coveredRows[term].end();
                QCOMPARE(PixelAt(image, cell), covers ? TermPlotLayout::ClassColour() : QColor(Qt::white));
            }
    }

    void testOnTableGivesTheConfusionMatrix()
    {
        // Row 1 is covered and in the class, row 2 covered and outside it,
        // row 3 in the class and uncovered, rows 4 and 5 neither.
        const auto table = m_dir->Write("test.txt", "1 5 1\n2 6 0\n4 5 1\n5 8 0\n0 9 0\n");
        m_script->AnswerNextOpen(QString::fromStdString(table.string()));
        m_window->TermTable()->selectRow(1);
        m_window->TestOnTable();
        QCOMPARE(m_window->Picture()->TermIndex(), 1);
        QCOMPARE(m_script->messages.size(), std::size_t{0});
        const QTableWidget& confusion = *m_window->ConfusionTable();
        QCOMPARE(confusion.item(0, 0)->text(), QStringLiteral("1"));
        QCOMPARE(confusion.item(0, 1)->text(), QStringLiteral("1"));
        QCOMPARE(confusion.item(1, 0)->text(), QStringLiteral("1"));
        QCOMPARE(confusion.item(1, 1)->text(), QStringLiteral("2"));
        QVERIFY(m_window->MeasuresLabel()->text().endsWith(
            QStringLiteral("Accuracy 0.6000   Precision 0.5000   Recall 0.5000   F1 0.5000")));
        const QTableView& terms = *m_window->TermTable();
        QCOMPARE(Column(terms, TermTableModel::TestTarget), QStringList({"1", "1", "0"}));
        QCOMPARE(Column(terms, TermTableModel::TestOther), QStringList({"1", "1", "0"}));
        QCOMPARE(Column(terms, TermTableModel::TestPrecision), QStringList({"0.5000", "0.5000", "—"}));
    }

    void testOnTableRefusesOtherColumns()
    {
        const auto table = m_dir->Write("two.txt", "1 5\n2 6\n");
        m_script->AnswerNextOpen(QString::fromStdString(table.string()));
        m_window->TestOnTable();
        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QCOMPARE(m_script->messages[0].text,
                 QStringLiteral("Таблица «two.txt» содержит столбцов: 2, а модель построена на таблице со столбцами: 3."));
        QCOMPARE(m_window->TermTable()->model()->columnCount(), 4);
    }

    void testOnAMissingTableSaysSo()
    {
        m_script->AnswerNextOpen(QString::fromStdString((m_dir->Path() / "missing.txt").string()));
        m_window->TestOnTable();
        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QVERIFY(m_script->messages[0].text.startsWith(QtFromCore(Texts::OpenFailed())));
        QCOMPARE(m_window->TermTable()->model()->columnCount(), 4);
    }

    void exportedModelReadsBack()
    {
        const QString path = QString::fromStdString((m_dir->Path() / "model.json").string());
        m_script->AnswerNextSave(path);
        m_window->ExportModelJson();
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

    void exportedTermsReadBack()
    {
        const QString path = QString::fromStdString((m_dir->Path() / "terms.csv").string());
        m_script->AnswerNextSave(path);
        m_window->ExportTermsCsv();
        QCOMPARE(ReadBytes(path.toStdString()), std::string("number,rank,rows,condition\r\n"
                                                            "1,3,3,\"1 <= X1 < 3.5\"\r\n"
                                                            "2,2,2,\"0.5 < X1 <= 2 & 4 <= X2 < 6.5\"\r\n"
                                                            "3,1,1,\"2.5 < X1 < 3.5\"\r\n"));
    }

    void exportedPicturesReadBack()
    {
        const QString svg = QString::fromStdString((m_dir->Path() / "term.svg").string());
        const QString png = QString::fromStdString((m_dir->Path() / "term.png").string());
        m_script->AnswerNextSave(svg);
        m_script->AnswerNextSave(png);
        m_window->ExportPictureSvg();
        m_window->ExportPicturePng();
        const QSize shown = m_window->Picture()->size();
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), QSizeF(shown)));
        const QImage image(png);
        QCOMPARE(image.size(), shown);
        const std::unique_ptr<ModelData> data = KnownData();
        for (const PlotDot& dot : TermPlotLayout(shown, *data, 0).Dots())
            QCOMPARE(PixelAt(image, dot.centre), dot.inClass ? TermPlotLayout::ClassColour() : TermPlotLayout::OtherColour());
    }

    void exportToAnUnwritablePlaceSaysSo()
    {
        m_script->AnswerNextSave(QString::fromStdString((m_dir->Path() / "no" / "such" / "model.json").string()));
        m_window->ExportModelJson();
        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QVERIFY(m_script->messages[0].text.startsWith(QStringLiteral("Файл «")));
    }

private:
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<PromptScript> m_script;
    std::unique_ptr<ModelWindow> m_window;
};

QTEST_MAIN(ModelWindowTest)
#include "ModelWindowTest.moc"
