// The window's command line: a TABLE is loaded as File > Open loads it (a
// file manager's "Open with" passes it so), and --help and --version print
// without a display.
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <memory>

#include "gui/FormWidget.h"
#include "gui/MainFrame.h"
#include "gui/NotifyListBox.h"
#include "gui/Prompts.h"
#include "Version.h"
#include "GuiDriver.h"
#include "tests/support/TempDir.h"

using namespace torv;

using namespace GuiDriver;

namespace {

// What the window shows after a table was opened one way or the other.
struct Opened {
    // What the window itself shows, one entry per line of the variables list, so it holds the
    // column names and the values beside them.
    QStringList variables;
    std::string pathName;
    std::string fileName;
    // Caption and text of each message joined by "|", so that one comparison covers both and their
    // order.
    std::vector<QString> messages;
    // Counted from the filters the script recorded, one entry for each open dialog asked for.
    std::size_t dialogsShown = 0;
};

// Opens the path in a fresh window with a fresh script, so two calls can be compared without one
// leaving state for the other. If the window can't be shown, the result is an empty Opened.
Opened OpenedBy(bool fromCommandLine, const QString& path)
{
    // Declared before the frame, so it is destroyed after it and can still take prompts while the
    // window exists.
    PromptScript script;
    MainFrame frame;
    if (!ShowWindow(frame))
        return {};
    if (fromCommandLine)
        frame.OpenTable(path);
    else
        OpenTableFromToolbar(frame, script, path);
    // Everything is copied out here because the frame and the script end with this function. The
    // messages start empty and are filled by the loop below.
    Opened opened{ListLines(*frame.Form().variables), frame.View().m_strPathName, frame.View().m_strFileName, {},
                  script.openFilters.size()};
    for (const ShownMessage& message : script.messages)
        opened.messages.push_back(message.caption + QLatin1Char('|') + message.text);
    return opened;
}

struct Ran {
    // Stays -1 when the program did not finish normally, which matches neither the 0 nor the 1 the
    // tests expect.
    int exitCode = -1;
    QString out;
    QString err;
};

// The program itself, with no display to connect to unless offscreen is asked for.
Ran RunProgram(const QStringList& arguments, bool offscreen)
{
    // The child would inherit the test's own display settings, which may well name a platform, so
    // they are taken out of a copy of the environment. The test's own environment is not changed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    if (offscreen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TORV_GUI_EXECUTABLE), arguments);
    // False both when the program could not be started and when 30 seconds ran out. The kill is
    // followed by a second wait, so that the process is gone before QProcess is destroyed.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // An exit code means something only after a normal exit; a crash is turned into -1. The two
    // output channels are kept apart, so a test can tell on which one a text came.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

// Two kinds of test: the first ones build a MainFrame inside this process, the last ones start the
// built program and look at its exit code and output. Qt Test runs a slot once for each row of its
// _data partner.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void tableIsLoadedAsFileOpenLoadsIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a table") << "t.txt" << QByteArray("1 2 3\n4 5 6\n");
        QTest::newRow("a CSV table") << "t.csv" << QByteArray("0.5,-0,7\r\n1,2,3\r\n");
        // The line break makes the bytes non-empty, so this file is written, though it holds no
        // number.
        QTest::newRow("a table of no numbers") << "empty.txt" << QByteArray("\n");
        // Empty bytes mean that no file is written, so the path leads nowhere.
        QTest::newRow("a missing file") << "missing.txt" << QByteArray();
    }
    void tableIsLoadedAsFileOpenLoadsIt()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        TempDir dir;
        const std::filesystem::path path = dir.Path() / name.toStdString();
        if (!bytes.isEmpty())
            dir.Write(path.filename().string(), bytes.toStdString());

        const Opened given = OpenedBy(true, QString::fromStdString(path.string()));
        const Opened chosen = OpenedBy(false, QString::fromStdString(path.string()));

        // No dialog on one side and one on the other proves that the two windows really took
        // different ways before their results are compared.
        QCOMPARE(given.dialogsShown, std::size_t{0});
        QCOMPARE(chosen.dialogsShown, std::size_t{1});
        QCOMPARE(given.variables, chosen.variables);
        QCOMPARE(given.messages, chosen.messages);
        QCOMPARE(given.pathName, chosen.pathName);
        QCOMPARE(given.fileName, chosen.fileName);
        // An empty list has to come with exactly one message, and a list with variables must not.
        // This keeps two equally silent failures from passing as equal.
        QCOMPARE(given.variables.isEmpty(), given.messages.size() == 1);
    }

    // A relative path is the working folder's file, as in a shell.
    void relativeTableIsTheWorkingFoldersFile()
    {
        TempDir dir;
        dir.Write("t.txt", "7 8\n");
        const QString before = QDir::currentPath();
        // The working folder belongs to the whole process. It is put back before the comparisons,
        // since a failed QCOMPARE returns at once and would leave later tests in a removed folder.
        QDir::setCurrent(QString::fromStdString(dir.Path().string()));
        const Opened given = OpenedBy(true, QStringLiteral("t.txt"));
        QDir::setCurrent(before);
        // One row of two numbers gives two lines: column 1 with 7 and column 2 with 8.
        QCOMPARE(given.variables, (QStringList{QStringLiteral("X1;  ->7.;"), QStringLiteral("X2;  ->8.;")}));
        // The window keeps the full path although only "t.txt" was given, so a later change of
        // folder does not alter what it names.
        QCOMPARE(given.pathName, (dir.Path() / "t.txt").string());
    }

    // The version is the whole output, as help2man reads it.
    void programPrintsHelpAndVersionWithoutADisplay_data()
    {
        const QString version = QStringLiteral("torv-gui %1\n").arg(QLatin1String(kVersion));
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("out");
        // True asks for exactly this output, false only for a text somewhere in it, as the help
        // may grow.
        QTest::addColumn<bool>("whole");
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << version << true;
        QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << version << true;
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QStringLiteral("[options] [TABLE]") << false;
        // The table does not keep the help from being printed. The text looked for is the option's
        // name as the help lists it, not the version.
        QTest::newRow("-h after a table") << QStringList{QStringLiteral("t.txt"), QStringLiteral("-h")}
                                          << QStringLiteral("--version") << false;
    }
    void programPrintsHelpAndVersionWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, out);
        QFETCH(bool, whole);
        const Ran ran = RunProgram(arguments, false);
        QCOMPARE(ran.exitCode, 0);
        QVERIFY2(whole ? ran.out == out : ran.out.contains(out), qPrintable(ran.out));
    }

    void programRefusesAWrongCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("err");
        QTest::newRow("two tables") << QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}
                                    << QStringLiteral("more than one TABLE");
        // The message names an unknown option without its dashes, while the one for a missing
        // value keeps them.
        QTest::newRow("an unknown option") << QStringList{QStringLiteral("--tolerance")} << QStringLiteral("Unknown option 'tolerance'");
        QTest::newRow("an option without its value") << QStringList{QStringLiteral("t.txt"), QStringLiteral("--target")}
                                                     << QStringLiteral("Missing value after '--target'");
        // The 5 is taken as the value of --target, so no TABLE is left.
        QTest::newRow("run options without a table") << QStringList{QStringLiteral("--target"), QStringLiteral("5")}
                                                     << QStringLiteral("the run options need a TABLE");
        QTest::newRow("a run without a target") << QStringList{QStringLiteral("t.txt"), QStringLiteral("--run")}
                                                << QStringLiteral("--run needs --target");
        // If "-style fusion" were not taken out first, "fusion" would count as the TABLE and
        // another message would come.
        QTest::newRow("the window's own options are no run options")
            << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--run")}
            << QStringLiteral("the run options need a TABLE");
    }
    // Told without a display: the checks come before the window's start,
    // each as one line and where to look.
    void programRefusesAWrongCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, err);
        const Ran ran = RunProgram(arguments, false);
        QCOMPARE(ran.exitCode, 1);
        QVERIFY2(ran.err.startsWith(QStringLiteral("torv-gui: ")) && ran.err.contains(err), qPrintable(ran.err));
        QVERIFY2(ran.err.endsWith(QStringLiteral("\nTry 'torv-gui --help' for more information.\n")), qPrintable(ran.err));
        // The ending checked above already holds both line breaks, so a count of two means that
        // the message itself is a single line.
        QCOMPARE(ran.err.count(QLatin1Char('\n')), 2);
        QCOMPARE(ran.out, QString());
    }
};

// The class with Q_OBJECT stands in a source file, so the moc output has to be included after it.
QTEST_MAIN(CommandLineTest)

#include "CommandLineTest.moc"
