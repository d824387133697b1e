#include <QApplication>

#include "MainFrame.h"

using namespace torv;

// torv-gui [FILE]: the window with a new document, or with FILE opened as the
// document (which loads no table; a file that cannot be read ends the start).
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("torv-gui"));
    MainFrame frame;
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1 && !frame.OpenDocument(arguments.at(1)))
        return 1;
    frame.show();
    return QApplication::exec();
}
