// Runs from the window: the same list lines and files as the batch command,
// the validation messages, and a window that takes no input while a run goes.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTableView>
#include <QTest>

#include <memory>
#include <sstream>

#include "gui/FormWidget.h"
#include "gui/MainFrame.h"
#include "gui/ModelData.h"
#include "gui/ModelWindow.h"
#include "gui/TermTableModel.h"
#include "gui/NotifyListBox.h"
#include "gui/Prompts.h"
#include "GuiDriver.h"
#include "WindowUnderTest.h"
#include "tests/support/NonRegularNodes.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

using namespace torv;

using namespace GuiDriver;

namespace {

const char* const kResultFiles[] = {"Torv.txt", "ZnW.txt", "RImp.txt"};

QStringList OutputLines(const std::string& utf8)
{
    QStringList lines = QString::fromStdString(utf8).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

// The run's duration depends on the clock.
QString WithoutDuration(QString status)
{
    static const QRegularExpression duration(QStringLiteral(":\\d+\\. сек\\.$"));
    return status.replace(duration, QStringLiteral(":N. сек."));
}

// Whether the Stop button was shown.
class StopShown : public QObject {
public:
    explicit StopShown(MainFrame& frame)
    {
        frame.findChild<QPushButton*>(QStringLiteral("stopButton"))->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        shown = shown || event->type() == QEvent::Show;
        return false;
    }

    bool shown = false;
};

}  // namespace

class RunTest : public QObject, WindowUnderTest {
    Q_OBJECT

    // The Stop button shown or Esc's stop enabled.
    bool StopOffered() const
    {
        return m_frame->findChild<QPushButton*>(QStringLiteral("stopButton"))->isVisible() ||
               Action(*m_frame, "stopRun")->isEnabled();
    }
    // Whether a stop is offered while each message box is up, in m_stopOffered.
    void WatchStopOffered()
    {
        m_stopOffered.clear();
        m_script->whileShown = [this](const ShownMessage&) { m_stopOffered << StopOffered(); };
    }
    QList<bool> m_stopOffered;

    // An example table copied into the test's folder and opened from the toolbar.
    std::filesystem::path OpenExample(const std::string& name)
    {
        const std::filesystem::path path = m_dir->Path() / name;
        std::filesystem::copy_file(ExampleTable(name.c_str()), path);
        OpenTableFromToolbar(*m_frame, *m_script, QString::fromStdString(path.string()));
        return path;
    }

private slots:
    void init() { QVERIFY(OpenWindow()); }
    void cleanup() { CloseWindow(); }

    void runGivesTheBatchCommandsResults_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<int>>("mask");
        QTest::addColumn<bool>("inverse");
        QTest::addColumn<bool>("numbers");
        QTest::newRow("iris X5 = 0") << "iris.txt" << 4 << "0" << QList<int>{} << false << false;
        QTest::newRow("iris inverse, row numbers") << "iris.txt" << 4 << "0" << QList<int>{} << true << true;
        QTest::newRow("biopsy X10 = 1, X1 and X3 masked") << "biopsy.txt" << 9 << "1" << QList<int>{0, 2} << false << true;
    }
    void runGivesTheBatchCommandsResults()
    {
        QFETCH(QString, table);
        QFETCH(int, target);
        QFETCH(QString, value);
        QFETCH(QList<int>, mask);
        QFETCH(bool, inverse);
        QFETCH(bool, numbers);
        const std::filesystem::path tablePath = OpenExample(table.toStdString());
        FormWidget& form = m_frame->Form();
        ClickVariable(*m_frame, target);
        Click(form.pickMask);
        for (int line : mask)
            ClickVariable(*m_frame, line);
        TypeOver(form.value, value);
        if (inverse)
            Click(form.inverse);
        if (numbers)
            Click(form.numbers);
        QVERIFY(RunAndWait(*m_frame));

        const std::filesystem::path batchOut = m_dir->Path() / "batch";
        std::filesystem::create_directory(batchOut);
        std::vector<std::string> args = {tablePath.string(), "--target", std::to_string(target + 1),
                                         "--value", value.toStdString(), "--out", batchOut.string()};
        if (!mask.isEmpty()) {
            std::ostringstream columns;
            for (int line : mask)
                columns << (line == mask.front() ? "" : ",") << line + 1;
            args.insert(args.end(), {"--mask", columns.str()});
        }
        if (inverse)
            args.push_back("--inverse");
        if (numbers)
            args.push_back("--numbers");
        const ProcessResult batch = RunProcess(TorvExecutable(), args, m_dir->Path().string());
        QCOMPARE(batch.exitStatus, 0);

        QCOMPARE(ListLines(*form.results), OutputLines(batch.out));
        QStringList messages = OutputLines(batch.err);
        const QString batchStatus = messages.takeLast();
        // The batch command's status names the Torv.txt it wrote in its own folder.
        const QString windowTorv = QString::fromStdString((m_dir->Path() / "Torv.txt").string());
        const QString batchTorv = QString::fromStdString((batchOut / "Torv.txt").string());
        QCOMPARE(WithoutDuration(form.status->toPlainText()).replace(windowTorv, batchTorv), WithoutDuration(batchStatus));
        QStringList shown;
        for (const ShownMessage& message : m_script->messages)
            shown << message.text;
        QCOMPARE(shown, messages);
        for (const char* file : kResultFiles) {
            QVERIFY2(std::filesystem::exists(m_dir->Path() / file), file);
            QVERIFY2(ReadBytes(m_dir->Path() / file) == ReadBytes(batchOut / file), file);
        }
    }

    void refusedRunShowsItsMessage_data()
    {
        QTest::addColumn<QList<int>>("targets");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no target") << QList<int>{} << "1.0" << "Нет переменной-цели...";
        QTest::newRow("two targets") << QList<int>{4, 4} << "1.0" << "Нужна только ОДНА переменная-цель...";
        QTest::newRow("no value") << QList<int>{4} << "" << "Нет ЗНАЧЕНИЯ цели...";
    }
    void refusedRunShowsItsMessage()
    {
        QFETCH(QList<int>, targets);
        QFETCH(QString, value);
        QFETCH(QString, message);
        OpenExample("iris.txt");
        for (int line : targets)
            ClickVariable(*m_frame, line);
        TypeOver(m_frame->Form().value, value);
        WatchStopOffered();
        QVERIFY(RunAndWait(*m_frame));

        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QCOMPARE(m_script->messages[0].caption, QStringLiteral("TORV_RURU"));
        QCOMPARE(m_script->messages[0].text, message);
        // A run the checks refuse never started: there was nothing to stop.
        QCOMPARE(m_stopOffered, QList<bool>{false});
        QVERIFY(m_frame->Form().status->toPlainText().isEmpty());
        QCOMPARE(m_frame->Form().results->count(), 0);
        for (const char* file : kResultFiles)
            QVERIFY(!std::filesystem::exists(m_dir->Path() / file));
    }

    // The rows the value divides the table into are checked before the
    // search too: a run with nothing to separate offers no stop while it
    // says so, and then goes on to its report.
    void aRunWithNothingToSeparateOffersNoStop_data()
    {
        QTest::addColumn<bool>("inverse");
        QTest::addColumn<QString>("message");
        QTest::newRow("no target rows") << false << "Нет целевых строк.";
        QTest::newRow("no other rows") << true << "Нет НЕцелевых строк.";
    }
    void aRunWithNothingToSeparateOffersNoStop()
    {
        QFETCH(bool, inverse);
        QFETCH(QString, message);
        OpenExample("iris.txt");
        ClickVariable(*m_frame, 4);
        TypeOver(m_frame->Form().value, QStringLiteral("7"));
        if (inverse)
            Click(m_frame->Form().inverse);
        WatchStopOffered();
        QVERIFY(RunAndWait(*m_frame));

        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QCOMPARE(m_script->messages[0].text, message);
        QCOMPARE(m_stopOffered, QList<bool>{false});
        QCOMPARE(m_frame->View().LastRun().end, RunEnd::Reported);
        QVERIFY(!StopOffered());
    }

    // A run that works offers its stop, and takes it away when it ends.
    void aWorkingRunOffersItsStop()
    {
        OpenExample("biopsy.txt");
        ClickVariable(*m_frame, 9);
        TypeOver(m_frame->Form().value, QStringLiteral("1"));
        StopShown shown(*m_frame);
        QVERIFY(RunAndWait(*m_frame));

        QCOMPARE(m_frame->View().LastRun().end, RunEnd::Reported);
        QVERIFY(shown.shown);
        QVERIFY(!StopOffered());
    }

    // A result file that cannot be opened gives the message box, which names
    // no reason, and the status field still names Torv.txt: the status bar
    // says that no file was written, and why where the folder is the cause.
    void resultFilesThatCannotBeOpenedAreSaidUnwritten()
    {
        OpenExample("iris.txt");
        std::filesystem::create_directory(m_dir->Path() / "ZnW.txt");
        ClickVariable(*m_frame, 4);
        QVERIFY(RunAndWait(*m_frame));
        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QCOMPARE(m_script->messages[0].text, QStringLiteral("Невозможно открыть выходной файл."));
        QCOMPARE(m_frame->statusBar()->currentMessage(), QStringLiteral("Файлы результатов не записаны."));
        QVERIFY(MessageFitsStatusBar(*m_frame->statusBar()));
        QVERIFY(!std::filesystem::exists(m_dir->Path() / "Torv.txt"));

        std::filesystem::remove(m_dir->Path() / "ZnW.txt");
        const UnwritableFile readOnly(m_dir->Path());
        if (!readOnly.Available())
            QSKIP("no way to keep this process from writing into a folder here");
        QVERIFY(RunAndWait(*m_frame));
        QCOMPARE(m_frame->statusBar()->currentMessage(), QStringLiteral("Файлы не записаны: в папку таблицы писать нельзя."));
        QVERIFY(MessageFitsStatusBar(*m_frame->statusBar()));
    }

    // A run that reaches the report opens the model window with its terms
    // found on the table; the next run refreshes it, a refused one leaves it.
    void runsOpenAndRefreshTheModelWindow()
    {
        OpenExample("iris.txt");
        FormWidget& form = m_frame->Form();
        ClickVariable(*m_frame, 4);
        TypeOver(form.value, QStringLiteral("0"));
        QVERIFY(RunAndWait(*m_frame));
        ModelWindow& models = m_frame->Models();
        QVERIFY(models.isVisible());
        const QAbstractItemModel& terms = *models.TermTable()->model();
        QCOMPARE(terms.rowCount(), 1);
        QCOMPARE(terms.index(0, TermTableModel::Condition).data().toString(), QStringLiteral("0.1 <= X4 < 1"));
        QVERIFY(models.CoveredRows()->toPlainText().startsWith(QStringLiteral("Терм 1 покрывает строки (50): 1, 2, 3,")));

        TypeOver(form.value, QStringLiteral("1"));
        QVERIFY(RunAndWait(*m_frame));
        static const QRegularExpression termLine(QStringLiteral("^\\d+\\.  M= "));
        QCOMPARE(terms.rowCount(), ListLines(*form.results).filter(termLine).size());
        QCOMPARE(models.Data()->model.valueText, std::string("1"));

        TypeOver(form.value, QString());
        QVERIFY(RunAndWait(*m_frame));
        QCOMPARE(models.Data()->model.valueText, std::string("1"));
    }

    // The run's message keeps the run going while the user tries the window.
    void windowTakesNoInputDuringARun()
    {
        FormWidget& form = m_frame->Form();
        Click(form.inverse);
        bool wasRunning = false;
        QStringList activeDuringRun;
        QString closeNotice;
        bool closeNoticeFits = false;
        const QList<QWidget*> controls = {form.variables, form.results, form.value,   form.target, form.mask, form.status,
                                          form.pickTarget, form.pickMask, form.inverse, form.numbers, form.run, form.clear,
                                          m_frame->menuBar(), m_frame->findChild<QToolBar*>(QStringLiteral("toolbar"))};
        m_script->whileShown = [&](const ShownMessage&) {
            wasRunning = m_frame->IsRunning();
            for (QWidget* control : controls)
                if (control->isEnabled())
                    activeDuringRun << control->objectName();
            Click(form.inverse);
            Click(form.pickMask);
            Click(form.clear);
            TypeOver(form.value, QStringLiteral("5"));
            QTest::keyClick(form.value, Qt::Key_N, Qt::ControlModifier);
            m_frame->close();
            closeNotice = m_frame->statusBar()->currentMessage();
            closeNoticeFits = MessageFitsStatusBar(*m_frame->statusBar());
        };
        QVERIFY(RunAndWait(*m_frame));
        QVERIFY(wasRunning);
        // The controls show that they take no input, and take it again after the run.
        QCOMPARE(activeDuringRun, QStringList());
        for (QWidget* control : controls)
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        QCOMPARE(closeNotice, QStringLiteral("Останавливается; окно закроется затем."));
        QVERIFY(closeNoticeFits);
        QVERIFY(form.inverse->isChecked());
        QCOMPARE(m_frame->View().m_bInverse, 1);
        QVERIFY(form.pickTarget->isChecked());
        QCOMPARE(form.value->text(), QStringLiteral("1.0"));
        QCOMPARE(m_frame->View().m_strValue, std::string("1.0"));
        // The close asked for during the run stopped it and takes effect at its end.
        QVERIFY(!m_frame->isVisible());
    }

private:
};

QTEST_MAIN(RunTest)

#include "RunTest.moc"
