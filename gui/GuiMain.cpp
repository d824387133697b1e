#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

#include "MainFrame.h"
#include "Version.h"

using namespace torv;

namespace {

// --help and --version only print, so they are answered without a display:
// by a core application, the window by a full one. Whatever follows "--" is
// a table, not an option.
bool OnlyPrints(int argc, char* argv[])
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        for (const char* option : {"-h", "--help", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

}  // namespace

// torv-gui [TABLE]: the window, with TABLE loaded as File > Open loads it.
int main(int argc, char* argv[])
{
    const std::unique_ptr<QCoreApplication> application =
        OnlyPrints(argc, argv) ? std::make_unique<QCoreApplication>(argc, argv) : std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("torv-gui"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The TORV window: the TORV model of a numeric table."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("TABLE"),
                                 QStringLiteral("a text table of numbers, loaded as File > Open loads it"),
                                 QStringLiteral("[TABLE]"));
    parser.process(*application);
    const QStringList tables = parser.positionalArguments();
    if (tables.size() > 1) {
        std::fputs("torv-gui: more than one TABLE given\nTry 'torv-gui --help' for more information.\n", stderr);
        return 1;
    }

    MainFrame frame;
    frame.show();
    // Loaded once the window is up, so that a message about it has its window.
    if (!tables.isEmpty())
        QTimer::singleShot(0, &frame, [&frame, table = tables.front()] { frame.OpenTable(table); });
    return QCoreApplication::exec();
}
