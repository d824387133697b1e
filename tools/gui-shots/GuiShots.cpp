// Takes the screenshots of the documentation from the real windows: the
// form after a run on examples/iris.txt and the model window it opens, with
// the picture of the first term, the overview, the term table with its
// measures, a tooltip over a row of the picture, and the class models after
// a test. Run it under a virtual X server (tools/gui-shots/take.sh); each
// shot is the screen as ImageMagick's import sees it, cut to the model window.
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QTimer>
#include <cstdio>

#include "gui/FormWidget.h"
#include "gui/MainFrame.h"
#include "gui/ModelWindow.h"
#include "gui/Prompts.h"
#include "gui/TableFile.h"
#include "gui/TermPicture.h"
#include "gui/TermPlotLayout.h"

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
    QEventLoop runEnd;
    QObject::connect(&frame, &MainFrame::runFinished, &runEnd, &QEventLoop::quit);
    // The species of iris.txt is its fifth column; 1 is Iris versicolor, which takes several terms.
    StartOptions options;
    options.target = QStringLiteral("5");
    options.value = QStringLiteral("1");
    options.run = true;
    if (!frame.Start(table, options))
        return 1;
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

    // The rule table, wide enough for its measures, and a picture's tooltip.
    models.Pictures()->setCurrentIndex(0);
    models.setGeometry(16, 16, 1400, 700);
    models.TermTable()->selectRow(1);
    Settle(300);
    if (!Shoot(models, out + QStringLiteral("/rule-table.png")))
        return 1;
    TermPicture& picture = *models.Picture();
    const TermPlotLayout layout(picture.size(), *models.Data(), 1);
    const std::vector<PlotDot> dots = layout.Dots();
    const PlotDot& dot = dots[dots.size() / 3];
    if (const auto tip = picture.TipAt(dot.centre))
        QToolTip::showText(picture.mapToGlobal(dot.centre.toPoint()), *tip, &picture);
    if (!Shoot(models, out + QStringLiteral("/picture-tooltip.png")))
        return 1;
    QToolTip::hideText();

    // The class models of the species, tested on the table itself.
    frame.findChild<QAction*>(QStringLiteral("allValues"))->setChecked(true);
    frame.Form().run->click();
    runEnd.exec();
    if (models.Classes() == nullptr) {
        std::fputs("gui_shots: the run gave no class models\n", stderr);
        return 1;
    }
    const TableFile tested = ReadTableFile(table, false);
    models.SelectClass(2);
    models.ShowTest(QStringLiteral("iris.txt"), ViewOf(*tested.work));
    models.setGeometry(16, 16, 1400, 740);
    models.TermTable()->selectRow(0);
    return Shoot(models, out + QStringLiteral("/class-mode.png")) ? 0 : 1;
}
