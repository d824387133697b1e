/*
 * Turns the steps of a user at the main window into Qt Test events and waits. Widgets are reached
 * through the form or by object name, and clicks and keys go to the real widgets. A modal dialog
 * blocks the step that opens it, so its answer is prepared first: OpenTableFromToolbar queues the
 * path before it clicks, and WhenModalShown starts a timer that ticks inside the dialog's own
 * event loop.
 */
#include "GuiDriver.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QStatusBar>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include "gui/FormWidget.h"
#include "gui/MainFrame.h"
#include "gui/NotifyListBox.h"
#include "gui/Prompts.h"
#include "core/model/Cp1251.h"

namespace torv {

namespace GuiDriver {

bool ShowWindow(MainFrame& frame)
{
    frame.show();
    frame.activateWindow();
    return QTest::qWaitForWindowActive(&frame);
}

QAction* Action(MainFrame& frame, const char* name) { return frame.findChild<QAction*>(QLatin1String(name)); }

void OpenTableFromToolbar(MainFrame& frame, PromptScript& script, const QString& path)
{
    script.AnswerNextOpen(path);
    auto* toolbar = frame.findChild<QToolBar*>(QStringLiteral("toolbar"));
    Click(toolbar->widgetForAction(Action(frame, "tableOpen")));
}

void ClickVariable(MainFrame& frame, int line)
{
    NotifyListBox* list = frame.Form().variables;
    // The item's rectangle is relative to the viewport, so a line scrolled out of view must be
    // brought in before its centre can be clicked.
    list->scrollToItem(list->item(line));
    const QRect rect = list->visualItemRect(list->item(line));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

void TypeOver(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

bool RunAndWait(MainFrame& frame)
{
    // Connected before the click, and its count is looked at first: wait sees only signals that
    // arrive after it is called, so a run that had already ended would time out.
    QSignalSpy finished(&frame, &MainFrame::runFinished);
    Click(frame.Form().run);
    return finished.count() > 0 || finished.wait(60000);
}

void WhenModalShown(QObject& owner, std::function<void(QDialog&)> act)
{
    auto* poll = new QTimer(&owner);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        poll->deleteLater();
        // Stopped before act runs, because act may enter an event loop in which another tick would
        // call it a second time.
        poll->stop();
        act(*dialog);
    });
    poll->start(10);
}

bool MessageFitsStatusBar(const QStatusBar& bar)
{
    // Room ends at the left edge of the leftmost visible child, or at the bar's width if none is
    // shown.
    int room = bar.width();
    for (const QWidget* widget : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (widget->isVisible())
            room = std::min(room, widget->x());
    // The message starts a few pixels in from the left.
    constexpr int kLeftMargin = 6;
    return bar.fontMetrics().horizontalAdvance(bar.currentMessage()) + kLeftMargin <= room;
}

QStringList ListLines(const QListWidget& list)
{
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
        lines << list.item(i)->text();
    return lines;
}

std::string Utf8(const std::string& cp1251) { return Utf8FromCp1251(cp1251); }

std::filesystem::path ExampleTable(const char* name) { return std::filesystem::path(TORV_SOURCE_DIR) / "examples" / name; }

}  // namespace GuiDriver

}  // namespace torv
