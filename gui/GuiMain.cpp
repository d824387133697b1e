#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstring>

#include "MainFrame.h"
#include "Version.h"

using namespace torv;

namespace {

// --help and --version only print, so they are answered without a display,
// by a core application. Whatever follows "--" is a table, not an option.
bool OnlyPrints(int argc, char* argv[])
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        for (const char* option : {"-h", "--help", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

// The window's application takes its own options (-style fusion,
// -platform offscreen) out of the command line, but only once it starts;
// the checks before it know them as options and leave them to it.
void AcceptQtOptions(QCommandLineParser& parser)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
                             "qwindowtitle", "display", "geometry", "style", "stylesheet", "session", "name", "title", "qmljsdebugger"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// A wrong command line is told as the batch command tells it, one line and
// where to look.
int Refuse(const QString& text)
{
    std::fprintf(stderr, "torv-gui: %s\nTry 'torv-gui --help' for more information.\n", qPrintable(text));
    return 1;
}

}  // namespace

// torv-gui [TABLE] [run options]: the window, with TABLE loaded as File >
// Open loads it and the batch command's run options in the fields.
int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("torv-gui"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The TORV window: the TORV model of a numeric table."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("TABLE"),
                                 QStringLiteral("a text table of numbers, loaded as File > Open loads it"),
                                 QStringLiteral("[TABLE]"));
    const QCommandLineOption target(QStringLiteral("target"), QStringLiteral("the target column(s): numbers, X-names or header names"),
                                    QStringLiteral("COLS"));
    const QCommandLineOption value(QStringLiteral("value"), QStringLiteral("the target value (default 1.0)"), QStringLiteral("V"));
    const QCommandLineOption mask(QStringLiteral("mask"), QStringLiteral("columns left out of the search"), QStringLiteral("COLS"));
    const QCommandLineOption inverse(QStringLiteral("inverse"), QStringLiteral("the inverse model: rows whose target differs from V"));
    const QCommandLineOption numbers(QStringLiteral("numbers"), QStringLiteral("list the row numbers of each term"));
    const QCommandLineOption header(QStringLiteral("header"), QStringLiteral("the first line of the table holds column names"));
    const QCommandLineOption allValues(QStringLiteral("all-values"), QStringLiteral("after the run, one model per value of the target"));
    const QCommandLineOption tune(QStringLiteral("tune"), QStringLiteral("choose the class models' means by cross-validation"));
    const QCommandLineOption run(QStringLiteral("run"), QStringLiteral("start the run once the table is loaded"));
    const QCommandLineOption* const runOptionList[] = {&target, &value, &mask, &inverse, &numbers, &header, &allValues, &tune, &run};
    for (const QCommandLineOption* option : runOptionList)
        parser.addOption(*option);
    AcceptQtOptions(parser);
    if (OnlyPrints(argc, argv)) {
        QCoreApplication printing(argc, argv);
        parser.process(printing);
    }
    // The rest is checked before the window's application starts, which
    // needs a display: a wrong command line is told without one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!parser.parse(arguments))
        return Refuse(parser.errorText());
    const QStringList tables = parser.positionalArguments();
    if (tables.size() > 1)
        return Refuse(QStringLiteral("more than one TABLE given"));
    StartOptions start;
    if (parser.isSet(target))
        start.target = parser.value(target);
    if (parser.isSet(mask))
        start.mask = parser.value(mask);
    if (parser.isSet(value))
        start.value = parser.value(value);
    start.inverse = parser.isSet(inverse);
    start.numbers = parser.isSet(numbers);
    start.header = parser.isSet(header);
    start.allValues = parser.isSet(allValues);
    start.tune = parser.isSet(tune);
    start.run = parser.isSet(run);
    const bool runOptions = std::any_of(std::begin(runOptionList), std::end(runOptionList),
                                        [&parser](const QCommandLineOption* option) { return parser.isSet(*option); });
    if (tables.isEmpty() && runOptions)
        return Refuse(QStringLiteral("the run options need a TABLE"));
    if (start.run && !start.target)
        return Refuse(QStringLiteral("--run needs --target"));

    const QApplication application(argc, argv);
    MainFrame frame;
    frame.show();
    // Loaded once the window is up, so that a message about it has its window.
    if (!tables.isEmpty())
        QTimer::singleShot(0, &frame, [&frame, start, table = tables.front()] { frame.Start(table, start); });
    return QCoreApplication::exec();
}
