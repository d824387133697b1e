// The window as an analyst uses it, against the batch command: started on
// a table with the run options, the terms' measures as `torv apply` gives
// them, the class models with their test and cross-validation, and a
// closed table that takes its model with it.
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/FormWidget.h"
#include "gui/MainFrame.h"
#include "gui/ModelWindow.h"
#include "gui/Prompts.h"
#include "gui/TableFile.h"
#include "gui/TermTableModel.h"
#include "GuiDriver.h"
#include "WindowUnderTest.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

using namespace torv;

using namespace GuiDriver;

namespace {

// A line break at the very end of the text adds no empty last line, but empty lines in between are
// kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Runs of spaces count as one separator and leading ones are dropped, so the column padding of the
// printed tables does not matter. A label containing a space would become two words and shift the
// figures after it.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The counts of the first class matrix the batch command printed after
// from (a line that starts with it), and its accuracy line's figure.
struct BatchMatrix {
    // One inner list per printed matrix row, in the order of the output, without the row's label.
    std::vector<std::vector<int>> counts;
    // Kept as printed, so that the window's text is compared digit for digit without rounding
    // questions.
    QString accuracy;
};

// Scans forward in three steps: to the line starting with from, on to the matrix heading, and from
// there to the accuracy line. Output with several matrices is thus read at the right one. If a
// marker is not found, the index runs to the end and the result stays empty, which then fails the
// caller's comparison with the window.
BatchMatrix MatrixAfter(const std::string& out, const std::string& from)
{
    const std::vector<std::string> lines = Lines(out);
    std::size_t i = 0;
    while (i < lines.size() && lines[i].rfind(from, 0) != 0)
        ++i;
    while (i < lines.size() && lines[i].find("actual \\ predicted") == std::string::npos)
        ++i;
    BatchMatrix matrix;
    // The line under the heading names the predicted classes, so its word count is the size of the
    // matrix. With names 0, 1 and 2 it is 3, and the next three lines are read as rows.
    const std::size_t classes = i + 1 < lines.size() ? Words(lines[i + 1]).size() : 0;
    for (std::size_t r = 0; r < classes && i + 2 + r < lines.size(); ++r) {
        const std::vector<std::string> words = Words(lines[i + 2 + r]);
        std::vector<int> row;
        // Word 0 is the row's class label. A row "1 0 24 1" gives the counts 0, 24, 1.
        for (std::size_t w = 1; w < words.size(); ++w)
            row.push_back(std::stoi(words[w]));
        matrix.counts.push_back(row);
    }
    // Starts at the matrix and stops at the first match, so an accuracy printed further down for
    // something else is not taken.
    for (std::size_t j = i; j < lines.size(); ++j)
        if (lines[j].find("accuracy ") != std::string::npos) {
            matrix.accuracy = QString::fromStdString(Words(lines[j])[1]);
            break;
        }
    return matrix;
}

// Reads the window's table into the same shape as BatchMatrix::counts, so the two compare
// directly. Each cell needs an item, because item() returns null for an empty one.
std::vector<std::vector<int>> Shown(const QTableWidget& table)
{
    std::vector<std::vector<int>> counts(table.rowCount());
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            counts[r].push_back(table.item(r, c)->text().toInt());
    return counts;
}

// Takes the display text through the view's current model, so it follows a change of class in the
// selector.
QString Cell(const QTableView& view, int row, int column) { return view.model()->index(row, column).data().toString(); }

// The iris rows split in two: every second row to train on, the others to test.
void SplitIris(const std::filesystem::path& train, const std::filesystem::path& test)
{
    std::ifstream in(ExampleTable("iris.txt"));
    std::ofstream a(train);
    std::ofstream b(test);
    int n = 0;
    for (std::string line; std::getline(in, line); ++n)
        (n % 2 == 0 ? a : b) << line << '\n';
}

// 10,000 rows of 40 random whole numbers 0…99 and a last column of the
// given number of classes, as text.
std::string RandomTable(std::uint32_t seed, unsigned classes)
{
    std::ostringstream rows;
    // A linear congruential generator on 32 bits, where the unsigned overflow is the intended
    // modulus. The same seed gives the same table on any platform, unlike the standard
    // distributions. The upper 16 bits are used because the low bits of such a generator repeat
    // after short periods. With seed 7 the first state is 1025555898, its upper half 15648, and
    // the first cell 48.
    std::uint32_t state = seed;
    for (int r = 0; r < 10000; ++r) {
        for (int c = 0; c < 40; ++c) {
            state = state * 1664525u + 1013904223u;
            rows << (state >> 16) % 100 << ' ';
        }
        // One more step for the class, so it is not taken from the state that gave the last
        // number. The class column is the 41st, which is the target the tests name.
        state = state * 1664525u + 1013904223u;
        rows << (state >> 16) % classes << '\n';
    }
    return rows.str();
}

}  // namespace

// Qt Test runs each private slot as a test, with init before and cleanup after it, and again for
// each row of a _data slot. Every case thus gets its own window through WindowUnderTest, whose
// m_frame, m_dir and m_script are the window, a temporary folder and the scripted answers to its
// prompts. The expected figures mostly come from running the command-line program on the same
// input, so a deliberate change to the engine needs no new numbers here, but a change to the
// printed layout does.
class AnalystTest : public QObject, WindowUnderTest {
    Q_OBJECT

    // Starts the window on the table with the options (their --run among
    // them) and waits at most waitMs for the run to end.
    bool StartAndFinish(const std::filesystem::path& table, const StartOptions& options, int waitMs)
    {
        // The spy must exist before Start, because a signal sent earlier is lost. A run that ends
        // inside Start is seen by the count; waiting for it then would only time out.
        QSignalSpy finished(m_frame.get(), &MainFrame::runFinished);
        return m_frame->Start(QString::fromStdString(table.string()), options) && (finished.count() > 0 || finished.wait(waitMs));
    }

private slots:
    // A failure here keeps the test itself from running, so the tests can use m_frame without
    // checking it.
    void init() { QVERIFY(OpenWindow()); }
    void cleanup() { CloseWindow(); }

    void startOptionsShowInTheFieldsAndRun()
    {
        // The first line holds names, so "kind" is found in column 3 and the field shows X3, while
        // the mask given as the number 1 shows as X1.
        const auto table = m_dir->Write("named.txt", "len wid kind\n1 5 1\n2 6 1\n3 7 0\n4 8 0\n");
        StartOptions options;
        options.header = true;
        options.target = QStringLiteral("kind");
        options.mask = QStringLiteral("1");
        options.value = QStringLiteral("0");
        options.numbers = true;
        options.inverse = true;
        options.run = true;
        QVERIFY(StartAndFinish(table, options, 30000));
        FormWidget& form = m_frame->Form();
        QCOMPARE(form.target->text(), QStringLiteral("X3.;"));
        QCOMPARE(form.mask->text(), QStringLiteral("X1.;"));
        QCOMPARE(form.value->text(), QStringLiteral("0"));
        QVERIFY(form.inverse->isChecked());
        QVERIFY(form.numbers->isChecked());
        QVERIFY(m_frame->Models().Data() != nullptr);
        // Value 0 together with inverse makes the rows whose kind is not 0 the target, and the
        // heading has to say so with the column's own name.
        QVERIFY(m_frame->Models().Header()->text().contains(QStringLiteral("цель kind ≠ 0")));
        // The result files are written beside the table. This is why the tests use tables inside
        // the temporary folder and copy the examples there first.
        QVERIFY(std::filesystem::exists(m_dir->Path() / "Torv.txt"));
    }

    void startOptionNamingNoColumnSaysSoAndDoesNotRun()
    {
        const auto table = m_dir->Write("t.txt", "1 5 1\n2 6 0\n");
        StartOptions options;
        // The table has 3 columns, so column 7 cannot be resolved. Start has to return false
        // before any run begins, with one message and no result file.
        options.target = QStringLiteral("7");
        options.run = true;
        QVERIFY(!m_frame->Start(QString::fromStdString(table.string()), options));
        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QCOMPARE(m_script->messages[0].text, QStringLiteral("column \"7\" is not one of 1..3"));
        QVERIFY(!m_frame->IsRunning());
        QVERIFY(!std::filesystem::exists(m_dir->Path() / "Torv.txt"));
    }

    // Every term's measures on its own table, as `torv apply` prints them.
    void measuresEqualTheBatchCommandsApply()
    {
        const auto table = m_dir->Path() / "biopsy.txt";
        std::filesystem::copy_file(ExampleTable("biopsy.txt"), table);
        StartOptions options;
        options.target = QStringLiteral("10");
        options.value = QStringLiteral("1");
        options.run = true;
        QVERIFY(StartAndFinish(table, options, 60000));
        ModelWindow& models = m_frame->Models();
        const QString json = QString::fromStdString((m_dir->Path() / "model.json").string());
        // The answer has to be queued before the export, which asks for a file name and takes it
        // from the script.
        m_script->AnswerNextSave(json);
        models.ExportModelJson();
        // Applying the exported model to its own training table makes the batch command recompute
        // the measures the window is showing. The comparison therefore covers the export as well.
        const ProcessResult apply = RunProcess(TorvExecutable(), {"apply", json.toStdString(), table.string()}, m_dir->Path().string());
        QCOMPARE(apply.exitStatus, 0);
        const std::vector<std::string> lines = Lines(apply.out);
        auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("  term  target rows") == 0; });
        QVERIFY(header != lines.end());
        const QTableView& view = *models.TermTable();
        // Guards against an empty or trivial table, with which the loop below would prove nothing.
        QVERIFY(view.model()->rowCount() > 3);
        for (int row = 0; row < view.model()->rowCount(); ++row) {
            // The printed rows follow the heading directly and must be in the same order as the
            // rows of the view. The first seven words are the seven columns listed below.
            const std::vector<std::string> words = Words(*(header + 1 + row));
            const QStringList expected{QString::fromStdString(words[0]), QString::fromStdString(words[1]), QString::fromStdString(words[2]),
                                       QString::fromStdString(words[3]), QString::fromStdString(words[4]), QString::fromStdString(words[5]),
                                       QString::fromStdString(words[6])};
            QStringList shown;
            // The order of these columns is that of the printed table, not necessarily that of the
            // view. A measure without a value is a long dash in the window and a hyphen in the
            // output, so one is mapped to the other before comparing.
            for (int column : {TermTableModel::Number, TermTableModel::Target, TermTableModel::NonTarget, TermTableModel::Precision,
                               TermTableModel::Coverage, TermTableModel::Lift, TermTableModel::Only})
                shown << Cell(view, row, column).replace(QStringLiteral("—"), QStringLiteral("-"));
            QCOMPARE(shown, expected);
        }
    }

    // The class models, their test on other rows and their cross-validation,
    // as the batch command's --all-values gives them.
    void classModeGivesTheBatchCommandsFigures_data()
    {
        // Both rows run the same checks. The flag goes to the window's options and to the batch
        // command's arguments alike, because tuned and exact models would not be expected to
        // agree.
        QTest::addColumn<bool>("tune");
        QTest::newRow("exact models") << false;
        QTest::newRow("tuned") << true;
    }
    void classModeGivesTheBatchCommandsFigures()
    {
        QFETCH(bool, tune);
        const auto train = m_dir->Path() / "train.txt";
        const auto test = m_dir->Path() / "test.txt";
        // The test rows are disjoint lines of the same file, so the matrix compared below is about
        // rows the models were not built from.
        SplitIris(train, test);
        StartOptions options;
        options.target = QStringLiteral("5");
        options.allValues = true;
        options.tune = tune;
        options.run = true;
        QVERIFY(StartAndFinish(train, options, 120000));
        ModelWindow& models = m_frame->Models();
        QVERIFY(models.Classes() != nullptr);

        // The batch run gets a folder of its own, so it does not replace the result files the
        // window has just written beside the training table.
        const std::filesystem::path out = m_dir->Path() / "batch";
        std::filesystem::create_directory(out);
        std::vector<std::string> args = {train.string(), "--target", "5", "--all-values", "--test", test.string(), "--out", out.string()};
        if (tune)
            args.push_back("--tune");
        const ProcessResult batch = RunProcess(TorvExecutable(), args, m_dir->Path().string());
        QCOMPARE(batch.exitStatus, 0);
        // "Classes of X5: 0 (1 terms), 1 (5 terms), 2 (6 terms)"
        const std::vector<std::string> lines = Lines(batch.out);
        const auto classes = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Classes of", 0) == 0; });
        QVERIFY(classes != lines.end());
        QComboBox& selector = *models.ClassSelector();
        QCOMPARE(selector.count(), 3);
        QStringList shownCounts;
        for (int c = 0; c < selector.count(); ++c) {
            // Selecting a class swaps the term table to that class's model. The row count is read
            // after the switch and checked against the stored model, then used to rebuild the
            // summary line the batch command prints.
            selector.setCurrentIndex(c);
            QCOMPARE(models.TermTable()->model()->rowCount(), static_cast<int>(models.Classes()->models.classes[c].model.terms.size()));
            shownCounts << QStringLiteral("%1 (%2 terms)")
                               .arg(QString::fromStdString(models.Classes()->classNames[c]))
                               .arg(models.TermTable()->model()->rowCount());
        }
        QCOMPARE(QStringLiteral("Classes of X5: ") + shownCounts.join(QStringLiteral(", ")), QString::fromStdString(*classes));

        const TableFile tested = ReadTableFile(QString::fromStdString(test.string()), false);
        // Replaces what the matrix and the measures label show with the result on the test rows.
        // The cross-validation further down replaces them again, so these checks have to come
        // before it.
        models.ShowTest(QStringLiteral("test.txt"), ViewOf(*tested.work));
        // The search starts at the line listing the classes, so the first matrix after it is
        // taken.
        const BatchMatrix expected = MatrixAfter(batch.out, "Classes of");
        QCOMPARE(Shown(*models.ConfusionTable()), expected.counts);
        QVERIFY2(models.MeasuresLabel()->text().contains(QStringLiteral("Доля верных ") + expected.accuracy),
                 qPrintable(models.MeasuresLabel()->text()));
        QCOMPARE(models.ConfusionTable()->horizontalHeaderItem(2)->text(), QStringLiteral("Прогноз 2"));

        // The exported class models predict as the window did.
        const QString json = QString::fromStdString((m_dir->Path() / "classes.json").string());
        m_script->AnswerNextSave(json);
        models.ExportModelJson();
        const ProcessResult apply = RunProcess(TorvExecutable(), {"apply", json.toStdString(), test.string()}, m_dir->Path().string());
        QCOMPARE(apply.exitStatus, 0);
        // The models pass through a file and a separate process here, so a loss in the exported
        // class models would change the matrix even though the window's own was right.
        QCOMPARE(MatrixAfter(apply.out, "Class prediction").counts, expected.counts);

        // The fold count must equal the one given to StartCrossValidation, or the pooled figures
        // would come from different splits.
        std::vector<std::string> cv = {train.string(), "--target", "5", "--all-values", "--cv", "3"};
        if (tune)
            cv.push_back("--tune");
        const ProcessResult batchCv = RunProcess(TorvExecutable(), cv, m_dir->Path().string());
        QCOMPARE(batchCv.exitStatus, 0);
        // Created before the start for the same reason as in StartAndFinish. Here the validation
        // has to be still running when StartCrossValidation returns, as the next check expects the
        // progress bar to be visible.
        QSignalSpy validated(&models, &ModelWindow::crossValidated);
        models.StartCrossValidation(3);
        QVERIFY(models.Progress()->isVisible());
        QVERIFY(validated.wait(120000));
        const BatchMatrix pooled = MatrixAfter(batchCv.out, "Pooled");
        QCOMPARE(Shown(*models.ConfusionTable()), pooled.counts);
        // The label begins this phrase with a small letter here and with a capital for a test on
        // other rows, so the two texts are not interchangeable.
        QVERIFY(models.MeasuresLabel()->text().contains(QStringLiteral("доля верных ") + pooled.accuracy));
        QVERIFY(!models.Progress()->isVisible());
        QCOMPARE(models.Progress()->maximum(), 3);
        // Polled rather than compared at once, so the bar may reach its last value a little after
        // the finishing signal.
        QTRY_COMPARE(models.Progress()->value(), 3);
    }

    // A long run stops by Esc, by the status bar's button or by closing the
    // window, long before it would end, and replaces no file. The bound is
    // loose so that a loaded machine does not fail it; the run takes half a
    // minute when nothing stops it.
    void stopEndsALongRunAndReplacesNoFile_data()
    {
        // Each way of stopping gets a fresh window and a new long run. The name of the way is
        // compared as text below, and anything other than "Esc" or "button" closes the window.
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("button") << "button";
        QTest::newRow("closing the window") << "close";
    }
    void stopEndsALongRunAndReplacesNoFile()
    {
        QFETCH(QString, how);
        // Random cells: the reference engine takes half a minute over them.
        const auto table = m_dir->Write("long.txt", RandomTable(7, 2));
        // Stands for the result of a former run. A stopped run must leave its bytes alone, which
        // shows that results are not written over the old file while the calculation is going on.
        const auto earlier = m_dir->Write("Torv.txt", "an earlier result\n");
        // Has to be set before Start, since the length of the run depends on the engine.
        m_frame->View().SetEngine(EngineKind::Plain);
        StartOptions options;
        options.target = QStringLiteral("41");
        options.run = true;
        QSignalSpy finished(m_frame.get(), &MainFrame::runFinished);
        QVERIFY(m_frame->Start(QString::fromStdString(table.string()), options));
        // Waits until the calculation is clearly under way, so the stop arrives in the middle of
        // it and not before it has begun. Polling keeps the event loop turning, which the progress
        // updates need.
        QTRY_VERIFY_WITH_TIMEOUT(m_frame->Form().progress->value() > 3, 20000);
        QVERIFY(m_frame->IsRunning());
        QElapsedTimer stopping;
        stopping.start();
        if (how == "Esc")
            QTest::keyClick(m_frame->Form().value, Qt::Key_Escape);
        else if (how == "button")
            Click(m_frame->findChild<QPushButton*>(QStringLiteral("stopButton")));
        else
            m_frame->close();
        // Closing the window may end the run before this line is reached, in which case the signal
        // has already been counted and waiting for another would fail.
        QVERIFY(finished.count() > 0 || finished.wait(10000));
        qInfo("stopped in %lld ms", static_cast<long long>(stopping.elapsed()));
        QVERIFY(stopping.elapsed() < 10000);
        // Distinguishes a stop from a run that happened to finish in time, which would also have
        // sent the signal.
        QCOMPARE(m_frame->View().LastRun().end, RunEnd::Stopped);
        QCOMPARE(ReadBytes(earlier), std::string("an earlier result\n"));
        // Unlike Torv.txt these did not exist before, so the stopped run must not create them
        // either.
        QVERIFY(!std::filesystem::exists(m_dir->Path() / "ZnW.txt"));
        QVERIFY(!std::filesystem::exists(m_dir->Path() / "RImp.txt"));
        QCOMPARE(m_frame->Form().status->toPlainText(), QStringLiteral("Расчёт остановлен."));
        // Stopping by key or button leaves the window open. After closing, the object still
        // exists, so its fields and last run can be read.
        QCOMPARE(m_frame->isVisible(), how != "close");
        // No part of the unfinished run may appear as a model.
        QVERIFY(m_frame->Models().Data() == nullptr);
    }

    // The class models after a run stop part-way by the status bar's
    // button: the run's own model shows, no class models do.
    void stopEndsTheClassModelsPartWay()
    {
        // Fifty classes: one run for the model, fifty for the classes.
        const auto table = m_dir->Write("classes.txt", RandomTable(11, 50));
        StartOptions options;
        options.target = QStringLiteral("41");
        options.allValues = true;
        options.run = true;
        QSignalSpy finished(m_frame.get(), &MainFrame::runFinished);
        QVERIFY(m_frame->Start(QString::fromStdString(table.string()), options));
        // This message marks the change from the single run to the class models. Stopping any
        // earlier would end the first run, and there would be no model left to show.
        QTRY_COMPARE_WITH_TIMEOUT(m_frame->statusBar()->currentMessage(), QStringLiteral("Строятся модели классов…"), 30000);
        QElapsedTimer stopping;
        stopping.start();
        Click(m_frame->findChild<QPushButton*>(QStringLiteral("stopButton")));
        QVERIFY(finished.count() > 0 || finished.wait(10000));
        qInfo("stopped in %lld ms", static_cast<long long>(stopping.elapsed()));
        QVERIFY(stopping.elapsed() < 10000);
        // The finished first run is kept, while class models built so far are dropped as a whole
        // rather than shown as an incomplete set.
        QVERIFY(m_frame->Models().Data() != nullptr);
        QVERIFY(m_frame->Models().Classes() == nullptr);
        QCOMPARE(m_frame->statusBar()->currentMessage(), QStringLiteral("Модели классов не построены: расчёт остановлен."));
        // The message is a long one, so its width is checked against the bar as well as its
        // wording.
        QVERIFY(MessageFitsStatusBar(*m_frame->statusBar()));
    }

    // The single model's cross-validation, as `torv --cv K` pools it.
    void crossValidationGivesTheBatchCommandsFigures()
    {
        const auto table = m_dir->Path() / "iris.txt";
        std::filesystem::copy_file(ExampleTable("iris.txt"), table);
        StartOptions options;
        options.target = QStringLiteral("5");
        options.value = QStringLiteral("1");
        options.run = true;
        QVERIFY(StartAndFinish(table, options, 60000));
        ModelWindow& models = m_frame->Models();
        QSignalSpy validated(&models, &ModelWindow::crossValidated);
        // Uses the model's own target and value. The batch command below has to be given the same
        // column 5, value 1 and 4 folds to be comparable.
        models.StartCrossValidation(4);
        QVERIFY(validated.wait(60000));
        const ProcessResult batch =
            RunProcess(TorvExecutable(), {table.string(), "--target", "5", "--value", "1", "--cv", "4"}, m_dir->Path().string());
        QCOMPARE(batch.exitStatus, 0);
        const std::vector<std::string> lines = Lines(batch.out);
        // The output also holds figures per fold, so only lines from the pooled section onwards
        // are read.
        auto pooled = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Pooled", 0) == 0; });
        QVERIFY(pooled != lines.end());
        std::vector<std::vector<int>> expected;
        for (auto line = pooled; line != lines.end(); ++line)
            if (line->find("  actual ") == 0) {
                // Word 0 is "actual" and word 1 the label, so the two counts are words 2 and 3.
                // The two lines in printed order give the rows of the window's 2 by 2 table.
                const std::vector<std::string> words = Words(*line);
                expected.push_back({std::stoi(words[2]), std::stoi(words[3])});
            }
        QCOMPARE(Shown(*models.ConfusionTable()), expected);
        QCOMPARE(models.Progress()->maximum(), 4);
        QTRY_COMPARE(models.Progress()->value(), 4);
    }

    // A fold whose training rows hold no target row is named, with the
    // run's message, as the batch command names it; no figures show.
    void aRefusedFoldIsNamedWithItsMessage()
    {
        // Row 1 is the only target row. Whichever of the two folds holds it out trains on the
        // other rows, none of which is a target, so that fold cannot produce a model. The full
        // table still can, which is why the first run succeeds.
        const auto table = m_dir->Write("one.txt", "1 5 1\n2 6 0\n3 7 0\n4 8 0\n5 9 0\n");
        StartOptions options;
        options.target = QStringLiteral("3");
        options.value = QStringLiteral("1");
        options.run = true;
        QVERIFY(StartAndFinish(table, options, 30000));
        ModelWindow& models = m_frame->Models();
        QSignalSpy validated(&models, &ModelWindow::crossValidated);
        models.StartCrossValidation(2);
        // The signal is sent for a refused validation too, so it means that the work has ended and
        // not that figures are available.
        QVERIFY(validated.wait(30000));
        const ProcessResult batch =
            RunProcess(TorvExecutable(), {table.string(), "--target", "3", "--value", "1", "--cv", "2"}, m_dir->Path().string());
        QCOMPARE(batch.exitStatus, 1);
        const std::size_t at = batch.err.find("stopped at fold ");
        QVERIFY2(at != std::string::npos, batch.err.c_str());
        // The searched text is 16 characters long, so this is the digit right after it. One digit
        // is enough with two folds. Taking the number from the batch output means the test does
        // not depend on how rows are dealt to folds.
        const QString fold = QString::fromStdString(batch.err.substr(at + 16, 1));
        QCOMPARE(models.MeasuresLabel()->text(),
                 QStringLiteral("Кросс-проверка не выполнена: часть %1 из 2 — нет модели для оценки.\nНет целевых строк.").arg(fold));
        // The refusal concerns a fold's training rows, so the batch message must not speak of the
        // result file.
        QVERIFY(batch.err.find("Torv.txt") == std::string::npos);
        QCOMPARE(models.statusBar()->currentMessage(), QStringLiteral("Кросс-проверка не выполнена."));
        // The label takes over the explanation. A matrix left visible would look like the outcome
        // of the failed validation.
        QVERIFY(!models.ConfusionTable()->isVisible());
    }

    void closingTheTableClearsTheModelWindow()
    {
        const auto table = m_dir->Write("t.txt", "1 5 1\n2 6 1\n3 7 0\n4 8 0\n");
        StartOptions options;
        options.target = QStringLiteral("3");
        options.run = true;
        QVERIFY(StartAndFinish(table, options, 30000));
        // Makes sure there is a model to clear, since the checks after closing would otherwise
        // pass on a window that never had one.
        QVERIFY(m_frame->Models().Data() != nullptr);
        // Closes the table through the menu action, looked up by its object name, so the whole
        // path from the command to the model window is exercised.
        Action(*m_frame, "tableClose")->trigger();
        QVERIFY(m_frame->Models().Data() == nullptr);
        // The view must be emptied along with the data, or it would go on showing terms of a table
        // that is no longer open.
        QCOMPARE(m_frame->Models().TermTable()->model()->rowCount(), 0);
    }
};

// Supplies main with the application object that widgets need. The generated file included after
// it is required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(AnalystTest)
#include "AnalystTest.moc"
