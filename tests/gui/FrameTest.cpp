// The main window: its fixed frame, menu, toolbar, status bar, the modal
// message boxes, the help and About dialogs and dropped files.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <memory>

#include "gui/FormWidget.h"
#include "gui/MainFrame.h"
#include "gui/ModelWindow.h"
#include "gui/NotifyListBox.h"
#include "gui/Prompts.h"
#include "core/model/Texts.h"
#include "GuiDriver.h"
#include "tests/support/TempDir.h"

using namespace torv;

using namespace GuiDriver;

namespace {

// Separators come out as "--", so an expected list pins where they stand as well as the item
// texts. The texts keep the "&" of the access key and whatever follows the tab, such as
// "&Open...\tCtrl+O", so both are compared too.
QStringList ItemTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
    return texts;
}

// Sends the two events of a file drag straight to the frame, so no real drag by the mouse is
// needed. A failed QVERIFY returns from this helper only: the failure is recorded and the drop is
// not sent, but the calling test goes on to its next statement.
void Drop(MainFrame& frame, const QString& path)
{
    // Both events hold only a pointer to data. sendEvent delivers before it returns, so this local
    // outlives their use; posting the events instead would leave them with a dangling pointer.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&frame, &enter);
    // Qt gives a drop only to a widget that accepted the drag before it, so the drop below would
    // mean nothing after a refusal.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&frame, &drop);
}

}  // namespace

// Qt Test calls the private slots as tests, in the order declared, with init and cleanup around
// each one and around each row of a _data slot. A helper added to this class must therefore not be
// a private slot.
class FrameTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Each test gets a frame of its own, so a hidden bar, a checked box or an opened table
        // does not carry over to the next one.
        m_frame = std::make_unique<MainFrame>();
        QVERIFY(ShowWindow(*m_frame));
    }
    // Runs after a failed test as well. Destroying the frame also destroys a timer that
    // WhenModalShown made with it as owner, so an unmet wait for a dialog cannot act in a later
    // test.
    void cleanup() { m_frame.reset(); }

    void windowHasFixedSizeAndFitsTheForm()
    {
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("TORV_DEDE_Reverse"));
        // Equal minimum and maximum sizes are what keeps the user from resizing the frame.
        QCOMPARE(m_frame->minimumSize(), m_frame->maximumSize());
        QCOMPARE(m_frame->size(), m_frame->minimumSize());
        const Qt::WindowFlags flags = m_frame->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        auto* scroll = m_frame->findChild<QScrollArea*>();
        // The form fills the scroll area's viewport exactly: no part of it is cut off and no empty
        // margin is left around it.
        QCOMPARE(scroll->viewport()->size(), m_frame->Form().size());
    }

    // The frame loses the status bar's height at the first Ctrl+N and does not get it back at the
    // second. With a start height of 600 and a bar of 22, both checks expect 578, although the bar
    // is visible again by the second one.
    void newDocumentShrinksTheWindowToTheFormButNeverEnlargesIt()
    {
        const QSize start = m_frame->size();
        const int statusBarHeight = m_frame->statusBar()->height();
        Action(*m_frame, "showStatusBar")->trigger();
        // The key goes to a field of the form, not to the frame, so the shortcut has to work while
        // the user is typing there.
        QTest::keyClick(m_frame->Form().value, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(m_frame->size(), QSize(start.width(), start.height() - statusBarHeight));
        Action(*m_frame, "showStatusBar")->trigger();
        QTest::keyClick(m_frame->Form().value, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(m_frame->size(), QSize(start.width(), start.height() - statusBarHeight));
    }

    void menusHoldTheirItems_data()
    {
        QTest::addColumn<int>("menu");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("File") << 0 << "&File" << QStringList{"&Open...\tCtrl+O", "&Close...\tCtl+C", "Первая строка — имена", "--", "E&xit"};
        QTest::newRow("View") << 1 << "&View" << QStringList{"&Toolbar", "&Status Bar", "--", "Модель\tCtrl+M"};
        QTest::newRow("Run") << 2 << "&Расчёт" << QStringList{"Модели всех классов", "Подбор средств для классов", "--", "Остановить расчёт\tEsc"};
        QTest::newRow("Help") << 3 << "&Help" << QStringList{"&Help Topics", "--", "&About TORV_DEDE"};
    }
    void menusHoldTheirItems()
    {
        QFETCH(int, menu);
        QFETCH(QString, title);
        QFETCH(QStringList, items);
        const QList<QAction*> menus = m_frame->menuBar()->actions();
        // Checked before menus[menu] is used: with four menus the indexes 0 to 3 of the data rows
        // are all in range.
        QCOMPARE(menus.size(), 4);
        QCOMPARE(menus[menu]->text(), title);
        QCOMPARE(ItemTexts(*menus[menu]->menu()), items);
    }

    void toolbarHasOpenSeparatorAbout()
    {
        auto* toolbar = m_frame->findChild<QToolBar*>(QStringLiteral("toolbar"));
        const QList<QAction*> buttons = toolbar->actions();
        QCOMPARE(buttons.size(), 3);
        // Pointers are compared, so the button has to be the very action found by that name;
        // another action with the same text and icon would not pass.
        QCOMPARE(buttons[0], Action(*m_frame, "tableOpen"));
        QVERIFY(buttons[1]->isSeparator());
        QCOMPARE(buttons[2], Action(*m_frame, "about"));
        QVERIFY(!buttons[0]->icon().isNull() && !buttons[2]->icon().isNull());
        QCOMPARE(buttons[0]->toolTip(), QStringLiteral("Open file"));
        QCOMPARE(buttons[0]->statusTip(), QStringLiteral("Open txt File"));
    }

    void viewItemsShowAndHideTheBars_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("bar");
        QTest::newRow("toolbar") << "showToolbar" << "toolbar";
        QTest::newRow("status bar") << "showStatusBar" << "";
    }
    void viewItemsShowAndHideTheBars()
    {
        QFETCH(QString, item);
        QFETCH(QString, bar);
        // The temporary byte array lives until the end of this statement, so the pointer from
        // constData is good for the call but must not be kept.
        QAction* action = Action(*m_frame, item.toLatin1().constData());
        // The toolbar is found by its object name, the status bar through the main window's
        // accessor. The cast gives the two branches one pointer type, without which the
        // conditional would not compile.
        QWidget* widget = bar.isEmpty() ? static_cast<QWidget*>(m_frame->statusBar()) : m_frame->findChild<QToolBar*>(bar);
        QVERIFY(action->isChecked() && widget->isVisible());
        action->trigger();
        QVERIFY(!action->isChecked());
        QVERIFY(!widget->isVisible());
        action->trigger();
        QVERIFY(action->isChecked() && widget->isVisible());
        // Hiding and showing a bar must leave the fixed size as it was.
        QCOMPARE(m_frame->size(), m_frame->minimumSize());
    }

    void statusBarHasMessagePaneThenCapAndNum()
    {
        QStatusBar* bar = m_frame->statusBar();
        QVERIFY(bar->currentMessage().isEmpty());
        auto* caps = bar->findChild<QLabel*>(QStringLiteral("capsPane"));
        auto* num = bar->findChild<QLabel*>(QStringLiteral("numPane"));
        QVERIFY(caps && num);
        QVERIFY(caps->x() < num->x());
        // The width is checked rather than the label's text, so the result does not depend on
        // whether Caps Lock is on where the test runs.
        QVERIFY(caps->width() >= caps->fontMetrics().horizontalAdvance(QStringLiteral("CAP")));
    }

    // The real box, shown from the run's thread by the validation of a run
    // without a target.
    void messageBoxIsModalWithCaptionAndOk()
    {
        QString caption;
        QString text;
        QMessageBox::StandardButtons buttons;
        // The starting values of modality and icon differ from the expected ones, so a box that
        // never appears fails the comparisons below.
        Qt::WindowModality modality = Qt::NonModal;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Set up before the run starts, because the box appears while RunAndWait is still waiting.
        // The properties are copied out here since the box is closed by the time they are
        // compared.
        WhenModalShown(*m_frame, [&](QDialog& dialog) {
            // A cast to a reference throws std::bad_cast if some other kind of dialog turns up, so
            // the test cannot read the wrong one.
            auto& box = dynamic_cast<QMessageBox&>(dialog);
            caption = box.windowTitle();
            text = box.text();
            buttons = box.standardButtons();
            modality = box.windowModality();
            icon = box.icon();
            // The run is held until the box closes. Without this click RunAndWait would wait its
            // full 60 seconds and return false.
            box.button(QMessageBox::Ok)->click();
        });
        QVERIFY(RunAndWait(*m_frame));
        QCOMPARE(caption, QStringLiteral("TORV_RURU"));
        QCOMPARE(text, QStringLiteral("Нет переменной-цели..."));
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(modality, Qt::ApplicationModal);
        QCOMPARE(icon, QMessageBox::Warning);
    }

    void helpShowsTheWholeTextAndDropsEdits_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Help > Help Topics") << false;
        QTest::newRow("F1") << true;
    }
    void helpShowsTheWholeTextAndDropsEdits()
    {
        QFETCH(bool, byKey);
        const QString helpText = QString::fromStdString(Utf8(Texts::HelpText()));
        // Pins the length of the reference text itself, so that a shortened text cannot pass
        // merely because the dialog shows the same shortened one.
        QCOMPARE(helpText.size(), 1589);
        // The first opening types into the text and closes with OK; the second must show the
        // original again. One opening alone could not tell whether the edit was kept.
        for (int opening = 0; opening < 2; ++opening) {
            QString shown;
            QString caption;
            bool okFocused = false;
            // No scroll bar starts at -1 here, so a dialog that was never shown fails the
            // comparison with 0.
            int scrolled = -1;
            WhenModalShown(*m_frame, [&](QDialog& dialog) {
                auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("helpText"));
                auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ok"));
                shown = text->toPlainText();
                caption = dialog.windowTitle();
                // Focus and scroll position are read before the typing below, which moves both the
                // focus and possibly the view.
                okFocused = dialog.focusWidget() == ok;
                scrolled = text->verticalScrollBar()->value();
                text->setFocus();
                QTest::keyClicks(text, QStringLiteral("edited"));
                QTest::mouseClick(ok, Qt::LeftButton);
            });
            // The window's keys reach it only while it is the active window.
            m_frame->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
            if (byKey)
                QTest::keyClick(m_frame->Form().value, Qt::Key_F1);
            else
                Action(*m_frame, "helpTopics")->trigger();
            // The captured values are complete here because the key or the action returns only
            // after the modal dialog has been closed by the callback.
            QCOMPARE(caption, QStringLiteral("Помощь"));
            QCOMPARE(shown, helpText);
            QVERIFY(okFocused);
            QCOMPARE(scrolled, 0);
        }
    }

    void aboutFromMenuAndToolbar_data()
    {
        QTest::addColumn<bool>("fromToolbar");
        QTest::newRow("Help > About") << false;
        QTest::newRow("second toolbar button") << true;
    }
    void aboutFromMenuAndToolbar()
    {
        QFETCH(bool, fromToolbar);
        QString caption;
        QString line;
        bool hasIcon = false;
        WhenModalShown(*m_frame, [&](QDialog& dialog) {
            caption = dialog.windowTitle();
            line = dialog.findChild<QLabel*>(QStringLiteral("version"))->text();
            hasIcon = !dialog.findChild<QLabel*>(QStringLiteral("icon"))->pixmap().isNull();
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        });
        QAction* about = Action(*m_frame, "about");
        // The toolbar case presses the real button that the toolbar made for the action, while the
        // menu case triggers the action directly; both must lead to the same dialog.
        if (fromToolbar)
            Click(m_frame->findChild<QToolBar*>(QStringLiteral("toolbar"))->widgetForAction(about));
        else
            about->trigger();
        QCOMPARE(caption, QStringLiteral("About TORV_RURU"));
        QCOMPARE(line, QStringLiteral("TORV_RURU_Reverse Version 2.0"));
        QVERIFY(hasIcon);
    }

    void droppedFileIsOpenedAsTheDocument()
    {
        // Messages are recorded in the script, so the missing file below needs nobody to close a
        // box. It has to exist before the first drop.
        PromptScript script;
        TempDir dir;
        // Changes the form away from its empty state, so that the check after the drop shows that
        // opening a document resets it.
        Click(m_frame->Form().inverse);
        Drop(*m_frame, QString::fromStdString(dir.Write("dropped.txt", "1 2\n").string()));
        QVERIFY(!m_frame->Form().inverse->isChecked());
        // The dropped file has two fields, yet no variable is listed after the drop.
        QCOMPARE(m_frame->Form().variables->count(), 0);
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("TORV_DEDE_Reverse"));

        Drop(*m_frame, QString::fromStdString((dir.Path() / "missing.txt").string()));
        // The count covers both drops: one message in total also means that the first file was
        // opened without any.
        QCOMPARE(script.messages.size(), std::size_t{1});
        QCOMPARE(script.messages[0].caption, QStringLiteral("TORV_RURU"));
    }

    // Cells without a number read 0 and the status bar says how many and
    // where the first is; a clean table clears the note.
    void cellsWithoutNumberAreNamedInTheStatusBar()
    {
        PromptScript script;
        TempDir dir;
        // "NA" is in row 2, column 2 and "?" in row 3, column 1. That makes two cells, and the
        // first in reading order is named, with rows and columns counted from 1.
        m_frame->OpenTable(QString::fromStdString(dir.Write("na.txt", "1 2 1\n3 NA 0\n? 4 1\n").string()));
        QCOMPARE(m_frame->statusBar()->currentMessage(),
                 QStringLiteral("Ячеек без числа: 2 (как 0), первая: стр. 2, ст. 2."));
        QVERIFY(MessageFitsStatusBar(*m_frame->statusBar()));
        // The widest numbers a table may give still leave the text whole.
        std::string rows;
        // 9999 good rows put the "NA" of the closing line in row 10000, which gives the row number
        // five digits.
        for (int row = 1; row < 10000; ++row)
            rows += "1 2 1\n";
        m_frame->OpenTable(QString::fromStdString(dir.Write("last.txt", rows + "1 2 NA\n").string()));
        QCOMPARE(m_frame->statusBar()->currentMessage(),
                 QStringLiteral("Ячеек без числа: 1 (как 0), первая: стр. 10000, ст. 3."));
        QVERIFY(MessageFitsStatusBar(*m_frame->statusBar()));
        m_frame->OpenTable(QString::fromStdString(dir.Write("clean.txt", "1 2 1\n3 4 0\n").string()));
        QVERIFY(m_frame->statusBar()->currentMessage().isEmpty());
    }

    // Rows of another number of fields than the last line are filled or cut
    // to its columns; the status bar says how many and which is first, with
    // the whole account as its tip, beside cells without a number; a clean
    // table clears both, and another message takes the tip away.
    void rowsOfAnotherWidthAreNamedInTheStatusBar()
    {
        PromptScript script;
        TempDir dir;
        // Writes the text as a file, opens it and returns what the status bar says, so each case
        // below is one comparison. The tip is read separately, before the next call replaces it.
        const auto open = [&](const char* name, const std::string& text) {
            m_frame->OpenTable(QString::fromStdString(dir.Write(name, text).string()));
            return m_frame->statusBar()->currentMessage();
        };
        // The last line sets three columns. Row 2 has two fields and row 3 has four, so two rows
        // differ, and the first of them is row 2 with 2 fields.
        QCOMPARE(open("ragged.txt", "1 2 1\n3 4\n5 6 7 8\n5 6 0\n"), QStringLiteral("Строк иной длины: 2, первая: стр. 2, полей 2."));
        QVERIFY(MessageFitsStatusBar(*m_frame->statusBar()));
        QVERIFY2(m_frame->statusBar()->toolTip().contains(QStringLiteral("Последняя строка задаёт столбцы (3)")),
                 qPrintable(m_frame->statusBar()->toolTip()));
        QVERIFY(m_frame->statusBar()->toolTip().contains(QStringLiteral("Недостающее поле читается как 0, поле за столбцом 3 отброшено.")));
        QCOMPARE(script.messages.size(), std::size_t{0});

        // With both kinds of trouble the bar keeps only the two counts and the places move to the
        // tip. The field missing from row 2 is not counted as a cell without a number, so that
        // count stays 1.
        QCOMPARE(open("both.txt", "1 NA 1\n3 4\n5 6 0\n"), QStringLiteral("Ячеек без числа: 1, строк иной длины: 1."));
        QVERIFY(m_frame->statusBar()->toolTip().startsWith(QStringLiteral("Ячеек без числа: 1 (как 0), первая: стр. 1, ст. 2.\n")));
        QVERIFY(m_frame->statusBar()->toolTip().contains(QStringLiteral("первая другая — строка 2, полей в ней 2")));

        // The widest numbers a table may give still leave the text whole:
        // 200 columns, the second half of 10000 rows a field short.
        std::string full;
        std::string shorter;
        std::string shorterWithout;
        // Runs over fields 1 to 199. The full row gets its 200th field after the loop; the short
        // rows end at 199 without a trailing space, and the last variant has "NA" as its first
        // field.
        for (int field = 1; field < 200; ++field) {
            full += "1 ";
            shorter += field < 199 ? "1 " : "1";
            shorterWithout += field == 1 ? "NA " : field < 199 ? "1 " : "1";
        }
        full += "0\n";
        std::string first;
        std::string second;
        std::string secondWithout;
        // Rows 1 to 4999 are full and rows 5000 to 9999 short, which makes 5000 short ones. The
        // full row appended at each call is row 10000 and sets the 200 columns.
        for (int row = 1; row < 10000; ++row) {
            first += row < 5000 ? full : "";
            second += row < 5000 ? "" : shorter + "\n";
            secondWithout += row < 5000 ? "" : shorterWithout + "\n";
        }
        QCOMPARE(open("wide.txt", first + second + full), QStringLiteral("Строк иной длины: 5000, первая: стр. 5000, полей 199."));
        QVERIFY(MessageFitsStatusBar(*m_frame->statusBar()));
        // Each of the 5000 short rows also holds one "NA", so both counts reach four digits in the
        // same message.
        QCOMPARE(open("wideWithout.txt", first + secondWithout + full), QStringLiteral("Ячеек без числа: 5000, строк иной длины: 5000."));
        QVERIFY(MessageFitsStatusBar(*m_frame->statusBar()));

        // The tip belongs to the message about the table and must not outlive it when another
        // message takes its place.
        m_frame->statusBar()->showMessage(QStringLiteral("другое"));
        QVERIFY(m_frame->statusBar()->toolTip().isEmpty());
        QVERIFY(open("clean.txt", "1 2 1\n3 4 0\n").isEmpty());
        QVERIFY(m_frame->statusBar()->toolTip().isEmpty());
    }

    void exitClosesTheWindow()
    {
        Action(*m_frame, "exit")->trigger();
        // The action only closes the window; the object stays alive until cleanup, so it can still
        // be asked.
        QVERIFY(!m_frame->isVisible());
    }

    // Ctrl+M opens the model window, which can be sized; the form keeps its
    // size. Closing the form closes it too.
    void controlMOpensTheResizableModelWindow()
    {
        const QSize form = m_frame->size();
        QTest::keyClick(m_frame.get(), Qt::Key_M, Qt::ControlModifier);
        ModelWindow& models = m_frame->Models();
        QVERIFY(models.isVisible());
        QCOMPARE(models.windowTitle(), QStringLiteral("TORV — модель"));
        // Unequal limits are the opposite of the main frame's fixed size, so the resize below can
        // take effect.
        QVERIFY(models.minimumSize() != models.maximumSize());
        models.resize(700, 500);
        QCOMPARE(models.size(), QSize(700, 500));
        QCOMPARE(m_frame->size(), form);
        m_frame->close();
        QVERIFY(!models.isVisible());
    }

private:
    // Holds the frame of the test under way; it is empty between cleanup and the next init.
    std::unique_ptr<MainFrame> m_frame;
};

// Provides main with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(FrameTest)

#include "FrameTest.moc"
