// Takes the screenshots of the documentation from the real windows: the
// form after a run on examples/iris.txt and the model window it opens, once
// with the picture of the first term and once with the overview. Run it
// under a virtual X server (tools/gui-shots/take.sh); each shot is the
// screen as ImageMagick's import sees it, cut to the model window.
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <cstdio>

#include "FormWidget.h"
#include "MainFrame.h"
#include "ModelWindow.h"
#include "Prompts.h"

using namespace torv;

namespace {

void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The screen cut to a window.
bool Shoot(const QWidget& window, const QString& path)
{
    Settle(600);
    const QRect area = window.frameGeometry();
    const QString crop = QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
    return QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                                        crop, QStringLiteral("+repage"), path}) == 0;
}

}  // namespace

// gui_shots TABLE OUT_DIR
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("usage: gui_shots TABLE OUT_DIR\n", stderr);
        return 2;
    }
    const QString table = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);

    PromptScript script;
    MainFrame frame;
    frame.move(16, 16);
    frame.show();
    Settle(300);
    script.AnswerNextOpen(table);
    frame.findChild<QAction*>(QStringLiteral("tableOpen"))->trigger();
    // The species of iris.txt is its fifth column; 1 is Iris versicolor, which takes several terms.
    frame.View().OnSelchangeVariables(4);
    frame.Form().value->setText(QStringLiteral("1"));
    QEventLoop runEnd;
    QObject::connect(&frame, &MainFrame::runFinished, &runEnd, &QEventLoop::quit);
    frame.Form().run->click();
    runEnd.exec();

    ModelWindow& models = frame.Models();
    if (!models.isVisible() || models.Data() == nullptr) {
        std::fputs("gui_shots: the run gave no model\n", stderr);
        return 1;
    }
    models.setGeometry(frame.frameGeometry().right() + 24, 16, 900, 700);
    models.TermTable()->selectRow(0);
    if (!Shoot(models, out + QStringLiteral("/model-window.png")))
        return 1;
    models.Pictures()->setCurrentIndex(1);
    if (!Shoot(models, out + QStringLiteral("/model-overview.png")))
        return 1;
    return 0;
}
