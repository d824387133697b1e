// The form as a user works it: picks, Clear, Close, the check boxes, typing
// into the fields, the document keys and the keys that do nothing.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <memory>

#include "gui/DialogUnits.h"
#include "gui/FormWidget.h"
#include "gui/MainFrame.h"
#include "gui/ModelWindow.h"
#include "gui/TermTableModel.h"
#include "gui/NotifyListBox.h"
#include "gui/Prompts.h"
#include "GuiDriver.h"
#include "WindowUnderTest.h"
#include "tests/support/TempDir.h"

using namespace torv;

using namespace GuiDriver;

// Each test drives the real window through simulated clicks and keys, then checks the widgets and
// often also the values the view has read from them. The two can differ, because a change in a
// widget counts only once the form is read. File dialogs and messages go through m_script, which
// hands out prepared answers and records what was asked, and tables are written to m_dir. Window
// and helpers come from WindowUnderTest and are opened and closed around each test.
class FormTest : public QObject, WindowUnderTest {
    Q_OBJECT

private slots:
    // Runs before each data row too, so no row sees the picks or options of another. When it
    // fails, Qt Test skips the test itself.
    void init() { QVERIFY(OpenWindow()); }
    void cleanup() { CloseWindow(); }

    void startState()
    {
        FormWidget& form = m_frame->Form();
        QCOMPARE(form.value->text(), QStringLiteral("1.0"));
        QVERIFY(form.pickTarget->isChecked());
        QVERIFY(!form.pickMask->isChecked());
        QVERIFY(!form.inverse->isChecked());
        QVERIFY(!form.numbers->isChecked());
        QVERIFY(form.target->text().isEmpty());
        QVERIFY(form.mask->text().isEmpty());
        QVERIFY(form.status->toPlainText().isEmpty());
        QCOMPARE(form.variables->count(), 0);
        QCOMPARE(form.results->count(), 0);
        QCOMPARE(form.progress->value(), 0);
        // 0 is the target and 1 the mask, in the order of the radio buttons.
        QCOMPARE(m_frame->View().m_nPick, 0);
    }

    void controlsSitAtTheirDialogUnits_data()
    {
        QTest::addColumn<QString>("name");
        // Left, top, width and height in dialog units, not pixels.
        QTest::addColumn<QRect>("units");
        QTest::newRow("variables") << "variables" << QRect(9, 17, 110, 35);
        QTest::newRow("results") << "results" << QRect(137, 12, 118, 59);
        QTest::newRow("progress") << "progress" << QRect(7, 143, 125, 6);
        QTest::newRow("value") << "value" << QRect(11, 63, 67, 14);
        QTest::newRow("target") << "target" << QRect(11, 80, 67, 15);
        QTest::newRow("mask") << "mask" << QRect(11, 98, 67, 15);
        QTest::newRow("status") << "status" << QRect(137, 76, 120, 38);
        QTest::newRow("run") << "run" << QRect(165, 127, 50, 16);
        QTest::newRow("clear") << "clear" << QRect(85, 118, 41, 17);
        QTest::newRow("options group") << "optionsGroup" << QRect(5, 0, 127, 141);
        QTest::newRow("result group") << "resultGroup" << QRect(135, 0, 126, 120);
    }
    void controlsSitAtTheirDialogUnits()
    {
        QFETCH(QString, name);
        QFETCH(QRect, units);
        FormWidget& form = m_frame->Form();
        const DialogUnits dialogUnits(form.font());
        // The names in the rows are object names, so renaming a control in the form needs the same
        // change here.
        QCOMPARE(form.findChild<QWidget*>(name)->geometry(),
                 dialogUnits.Rect(units.x(), units.y(), units.width(), units.height()));
        // The form is fixed at 263 by 151 units, whatever that makes in pixels.
        QCOMPARE(form.size(), dialogUnits.Size(263, 151));
    }

    void formKeepsItsProportionsWithAnyFont_data()
    {
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("small") << 9;
        QTest::newRow("large") << 30;
    }
    void formKeepsItsProportionsWithAnyFont()
    {
        QFETCH(int, pixelSize);
        QWidget window;
        QFont font = window.font();
        font.setPixelSize(pixelSize);
        window.setFont(font);
        // The form takes its font from the window, so the font has to be set before. Being
        // declared after its parent, it is destroyed first and leaves the parent's children in
        // time; the parent would otherwise delete an object on the stack.
        const FormWidget form(&window);
        const DialogUnits units(font);
        QCOMPARE(units.BaseHeight(), QFontMetrics(font).height());
        // A dialog unit is a quarter of the average letter width and an eighth of the height.
        QCOMPARE(units.X(400), 100 * units.BaseWidth());
        QCOMPARE(units.Y(800), 100 * units.BaseHeight());
        QCOMPARE(form.sizeHint(), QSize(units.X(263), units.Y(151)));
        QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("run"))->geometry(), units.Rect(165, 127, 50, 16));
    }

    // The radio pair is one stop after the status field, at its checked button.
    void tabOrderFollowsTheTemplate_data()
    {
        QTest::addColumn<bool>("maskPicked");
        QTest::newRow("target picked") << false;
        QTest::newRow("mask picked") << true;
    }
    void tabOrderFollowsTheTemplate()
    {
        QFETCH(bool, maskPicked);
        FormWidget& form = m_frame->Form();
        Click(maskPicked ? form.pickMask : form.pickTarget);
        QWidget* const picked = maskPicked ? form.pickMask : form.pickTarget;
        // Eleven stops. Only the checked radio button is among them, so the other one must be
        // passed over.
        const QList<QWidget*> order = {form.variables, form.results, form.value,   form.target, form.mask, form.status,
                                       picked,         form.inverse, form.numbers, form.run,    form.clear};
        // Set after the click on the radio button, which may move the focus itself.
        form.variables->setFocus();
        // Runs one step past the end: at i = 11 the index 11 % 11 is 0, so Tab on the last control
        // must come back to the variables list.
        for (int i = 1; i <= order.size(); ++i) {
            // The key goes to whatever has the focus now, as it would from a keyboard. The status
            // field is a plain text edit, which by default types a tab character, so this also
            // checks that it lets Tab through.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i % order.size()]);
        }
        // The focus is on the first control again, so one step back must reach the last.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form.clear);
    }

    void picksAppendTokensToThePickedField_data()
    {
        QTest::addColumn<bool>("maskPicked");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("mask");
        QTest::newRow("third variable twice as target") << false << QList<int>{2, 2} << "X3.;X3.;" << "";
        QTest::newRow("first and fifth as mask") << true << QList<int>{0, 4} << "" << "X1.;X5.;";
    }
    void picksAppendTokensToThePickedField()
    {
        QFETCH(bool, maskPicked);
        QFETCH(QList<int>, lines);
        QFETCH(QString, target);
        QFETCH(QString, mask);
        OpenFiveColumns();
        // The radio button is read by the pick itself, not before.
        if (maskPicked)
            Click(m_frame->Form().pickMask);
        for (int line : lines)
            ClickVariable(*m_frame, line);
        QCOMPARE(m_frame->Form().target->text(), target);
        QCOMPARE(m_frame->Form().mask->text(), mask);
        // The pick reaches the view's own value as well, not only the field on the screen.
        QCOMPARE(QString::fromStdString(m_frame->View().m_strMask), mask);
    }

    // With the first line read as names they follow the X-names in the
    // variables list and reach the model window; without it the lines stay
    // as they were, the header read as a row.
    void firstLineNamesShowInTheListAndTheModel_data()
    {
        QTest::addColumn<bool>("names");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("condition");
        // The list shows the values of the first data row. With names that is "1 0", the line
        // after the header; without them the row "2 0" in the header's place, hence 2 instead of
        // 1.
        QTest::newRow("names") << true << QStringList{"X1 (длина);  ->1.;", "X2 (класс);  ->0.;"} << "1 <= длина < 3";
        QTest::newRow("no names") << false << QStringList{"X1;  ->2.;", "X2;  ->0.;"} << "1 <= X1 < 3";
    }
    void firstLineNamesShowInTheListAndTheModel()
    {
        QFETCH(bool, names);
        QFETCH(QStringList, lines);
        QFETCH(QString, condition);
        const auto table = m_dir->Write("named.txt", names ? "длина класс\n1 0\n2 1\n" : "2 0\n1 0\n2 1\n");
        // Switched on before the table is opened, so that this very load takes the first line as
        // names.
        if (names)
            Action(*m_frame, "firstLineNames")->trigger();
        OpenTableFromToolbar(*m_frame, *m_script, QString::fromStdString(table.string()));
        QCOMPARE(ListLines(*m_frame->Form().variables), lines);
        // Picking a line still names the column alone.
        ClickVariable(*m_frame, 1);
        QCOMPARE(m_frame->Form().target->text(), QStringLiteral("X2.;"));

        Model model;
        model.columnCount = 2;
        model.targetColumns = {2};
        // One term for target column 2 with a single factor on column 1. Its range runs from 1,
        // included, to 3, excluded, which the table shows as "1 <= X1 < 3", or with the column's
        // name in place of X1.
        model.terms = {{1, 1, {2}, {Factor{1, 1, true, 3, false}}, {}}};
        // The model is handed over directly, so the test needs no run to fill the window.
        m_frame->ShowRunModel(model);
        QVERIFY(m_frame->Models().isVisible());
        QCOMPARE(m_frame->Models().TermTable()->model()->index(0, TermTableModel::Condition).data().toString(), condition);
    }

    void namesThatDoNotFitTheColumnsAreNotShown()
    {
        // Three names over two columns of numbers.
        const auto table = m_dir->Write("named.txt", "a b c\n1 0\n2 1\n");
        Action(*m_frame, "firstLineNames")->trigger();
        OpenTableFromToolbar(*m_frame, *m_script, QString::fromStdString(table.string()));
        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QCOMPARE(m_script->messages[0].text, QStringLiteral("Первая строка содержит имён: 3, а таблица — столбцов: 2. Имена не показаны."));
        // The table is loaded all the same, under its X-names. The first line still counts as the
        // header: the values shown are 1 and 0 from the second line.
        QCOMPARE(ListLines(*m_frame->Form().variables), QStringList({"X1;  ->1.;", "X2;  ->0.;"}));
    }

    void keyboardMoveInTheVariablesListPicks()
    {
        OpenFiveColumns();
        ClickVariable(*m_frame, 1);
        // Moves from the second line to the third, and the change of line alone counts as a pick.
        // X3 is added after the X2 of the click.
        QTest::keyClick(m_frame->Form().variables, Qt::Key_Down);
        QCOMPARE(m_frame->Form().target->text(), QStringLiteral("X2.;X3.;"));
    }

    void checkBoxClickPutsBackAnUnreadPick()
    {
        OpenFiveColumns();
        FormWidget& form = m_frame->Form();
        // Only the button changes here; nothing reads the form yet, so the view still has the
        // target as its pick.
        Click(form.pickMask);
        Click(form.inverse);
        // The click on the check box showed the view's stored pick again, and the unread choice of
        // the mask is lost. A test that needs the mask after a check box must pick a variable or
        // type a value in between, or choose it anew.
        QVERIFY(form.pickTarget->isChecked());
        QVERIFY(form.inverse->isChecked());
        QCOMPARE(m_frame->View().m_bInverse, 1);
        Click(form.inverse);
        QVERIFY(!form.inverse->isChecked());
        QCOMPARE(m_frame->View().m_bInverse, 0);
        Click(form.numbers);
        QCOMPARE(m_frame->View().m_bNumbers, 1);
    }

    void clearEmptiesOnlyThePickedField_data()
    {
        QTest::addColumn<bool>("maskPicked");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("mask");
        // The row names the field that is cleared, so the other one keeps its token.
        QTest::newRow("target") << false << "" << "X2.;";
        QTest::newRow("mask") << true << "X1.;" << "";
    }
    void clearEmptiesOnlyThePickedField()
    {
        QFETCH(bool, maskPicked);
        QFETCH(QString, target);
        QFETCH(QString, mask);
        OpenFiveColumns();
        FormWidget& form = m_frame->Form();
        // Fills both fields first, the target with X1 and the mask with X2, so that clearing the
        // wrong one would show.
        ClickVariable(*m_frame, 0);
        Click(form.pickMask);
        ClickVariable(*m_frame, 1);
        // Chosen anew right before Clear, with no check box click between them that could put the
        // old pick back.
        Click(maskPicked ? form.pickMask : form.pickTarget);
        Click(form.clear);
        QCOMPARE(form.target->text(), target);
        QCOMPARE(form.mask->text(), mask);
    }

    void closeEmptiesTheFormButKeepsTheOptions()
    {
        OpenFiveColumns();
        FormWidget& form = m_frame->Form();
        ClickVariable(*m_frame, 0);
        // The variable picked next goes into the mask, so both fields have something to lose.
        Click(form.pickMask);
        ClickVariable(*m_frame, 1);
        Click(form.inverse);
        // Differs from the starting value, so the return to 1.0 below can be seen.
        TypeOver(form.value, QStringLiteral("7"));
        Action(*m_frame, "tableClose")->trigger();
        QCOMPARE(form.variables->count(), 0);
        QCOMPARE(form.results->count(), 0);
        QVERIFY(form.target->text().isEmpty());
        QVERIFY(form.mask->text().isEmpty());
        QVERIFY(form.status->toPlainText().isEmpty());
        QCOMPARE(form.value->text(), QStringLiteral("1.0"));
        // The option outlives the table, in the check box and in the view alike.
        QVERIFY(form.inverse->isChecked());
        QCOMPARE(m_frame->View().m_bInverse, 1);
        QCOMPARE(form.progress->value(), 0);
    }

    void typingIntoTargetOrMaskIsUndone_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("target") << "target";
        QTest::newRow("mask") << "mask";
    }
    void typingIntoTargetOrMaskIsUndone()
    {
        QFETCH(QString, field);
        OpenFiveColumns();
        auto* edit = m_frame->Form().findChild<QLineEdit*>(field);
        // The pick decides which field the click on the variable fills, so the field under test
        // starts with X4.; in both rows.
        Click(field == QLatin1String("mask") ? m_frame->Form().pickMask : m_frame->Form().pickTarget);
        ClickVariable(*m_frame, 3);
        edit->setFocus();
        // Tries adding at the cursor, then deleting from the front and from the back. The token
        // must survive each of them whole, since only picks and Clear may change these fields
        // here.
        QTest::keyClicks(edit, QStringLiteral("X9;"));
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("X4.;"));
    }

    void typingIntoValueAndStatusIsRead()
    {
        FormWidget& form = m_frame->Form();
        // Unlike a click on a check box, typing reads the form, so this choice is taken over and
        // not put back.
        Click(form.pickMask);
        TypeOver(form.value, QStringLiteral("2"));
        QCOMPARE(m_frame->View().m_strValue, std::string("2"));
        // Reading the form reads the pick too.
        QCOMPARE(m_frame->View().m_nPick, 1);
        form.status->setFocus();
        // The status is an ordinary field for typing, and what is typed reaches the view without
        // any further step.
        QTest::keyClicks(form.status, QStringLiteral("ok"));
        QCOMPARE(m_frame->View().m_strStatus, std::string("ok"));
    }

    void newDocumentKeyResetsOptionsAndKeepsFields()
    {
        OpenFiveColumns();
        FormWidget& form = m_frame->Form();
        // Gives the target X2 and the mask X1; both tokens must still be there at the end.
        ClickVariable(*m_frame, 1);
        Click(form.pickMask);
        ClickVariable(*m_frame, 0);
        Click(form.inverse);
        Click(form.numbers);
        TypeOver(form.value, QStringLiteral("3"));
        // The mask is the pick when the key comes, so the return to the target below is a real
        // change.
        Click(form.pickMask);
        // Sent to the value field, which must let the key through to the window.
        QTest::keyClick(form.value, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(!form.inverse->isChecked());
        QVERIFY(!form.numbers->isChecked());
        QCOMPARE(m_frame->View().m_bInverse, 0);
        QCOMPARE(m_frame->View().m_bNumbers, 0);
        QVERIFY(form.pickTarget->isChecked());
        // The value counts as an option here: the 3 typed above goes back to 1.0, while the tokens
        // and the five variables stay.
        QCOMPARE(form.value->text(), QStringLiteral("1.0"));
        QCOMPARE(form.target->text(), QStringLiteral("X2.;"));
        QCOMPARE(form.mask->text(), QStringLiteral("X1.;"));
        QCOMPARE(form.variables->count(), 5);
    }

    // The key opens a table, as the menu item beside which it is shown.
    void openKeyOpensATable()
    {
        OpenFiveColumns();
        const std::filesystem::path other = m_dir->Write("other.txt", "1 2\n3 4\n");
        // The answer has to be ready before the key is pressed, since the dialog is asked for
        // during the key press.
        m_script->AnswerNextOpen(QString::fromStdString(other.string()));
        QTest::keyClick(m_frame->Form().value, Qt::Key_O, Qt::ControlModifier);
        // One dialog from opening the five columns and one from the key.
        QCOMPARE(m_script->openFilters.size(), std::size_t{2});
        // Two lines instead of five: the new table replaces the old list and does not add to it.
        QCOMPARE(m_frame->Form().variables->count(), 2);
        QVERIFY(m_script->messages.empty());
    }

    void openKeyOnAMissingFileShowsTheOpenMessage()
    {
        m_script->AnswerNextOpen(QString::fromStdString((m_dir->Path() / "missing.txt").string()));
        QTest::keyClick(m_frame->Form().value, Qt::Key_O, Qt::ControlModifier);
        // The path chosen does not exist, so one message comes and the list stays empty.
        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QCOMPARE(m_script->messages[0].caption, QStringLiteral("TORV_RURU"));
        QCOMPARE(m_frame->Form().variables->count(), 0);
    }

    // The file is read by its own path; only its shown name has a "?",
    // which must not lead to the file that spelling names.
    void tableOpenReadsAPathThatWindows1251CannotHold()
    {
        // A decoy of three columns under the very name that is shown for the other file. The
        // column count below therefore tells which of the two was read: 2 for the right one, 3 for
        // the decoy.
        m_dir->Write("a?.txt", "7 8 9\n");
        const std::filesystem::path unheld = m_dir->Write("a✓.txt", "1 2\n");
        m_script->AnswerNextOpen(QString::fromStdString(unheld.string()));
        Action(*m_frame, "tableOpen")->trigger();
        QCOMPARE(m_script->openFilters.size(), std::size_t{1});
        QVERIFY(m_script->messages.empty());
        QCOMPARE(m_frame->Form().variables->count(), 2);
        QCOMPARE(m_frame->View().m_strFileName, std::string("a?.txt"));
        // The shown name has lost the character, but this path keeps it; reading the file again
        // has to go by this one.
        QCOMPARE(m_frame->View().m_tablePath, unheld.string());
    }

    void tableOpenSaysWhenLinesAreDropped()
    {
        std::string bytes;
        // One line more than the 10 000 that are kept, the smallest table that brings the message.
        for (int i = 0; i < 10001; ++i)
            bytes += "1 2\n";
        m_script->AnswerNextOpen(QString::fromStdString(m_dir->Write("long.txt", bytes).string()));
        Action(*m_frame, "tableOpen")->trigger();
        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QCOMPARE(m_script->messages[0].caption, QStringLiteral("TORV_RURU"));
        QCOMPARE(m_script->messages[0].text, QStringLiteral("В таблице больше 10 000 строк: прочитаны только первые 10 000."));
        // The message is only a notice: the table is loaded with the lines that fit.
        QCOMPARE(m_frame->Form().variables->count(), 2);
    }

    // Text tables first, then comma- and tab-separated ones beside them;
    // the next choice starts in the folder of the last table.
    void tableOpenDialogOffersTablesAndStartsInTheTablesFolder()
    {
        OpenFiveColumns();
        // Filters of the latest dialog, in the order they are offered.
        QCOMPARE(m_script->openFilters.back(),
                 (std::vector<FileFilter>{{QStringLiteral("Исходные файлы(*.txt)"), QStringLiteral("*.txt")},
                                          {QStringLiteral("Таблицы (*.txt, *.csv, *.tsv)"), QStringLiteral("*.txt *.csv *.tsv")},
                                          {QStringLiteral("Все файлы (*.*)"), QStringLiteral("*")}}));
        // No table was open before the first dialog, so it was given no folder.
        QCOMPARE(m_script->openFolders.back(), QString());
        QCOMPARE(m_frame->Form().variables->item(4)->text(), QStringLiteral("X5;  ->5.;"));
        // Cancelled on purpose: only the folder the dialog is given matters, and that is recorded
        // whatever the answer is.
        m_script->AnswerNextOpen(std::nullopt);
        Action(*m_frame, "tableOpen")->trigger();
        QCOMPARE(m_script->openFolders.back(), QFileInfo(QString::fromStdString(m_dir->Path().string())).absoluteFilePath());
    }

    void cancelledTableOpenWithoutEarlierChoiceFails()
    {
        m_script->AnswerNextOpen(std::nullopt);
        Action(*m_frame, "tableOpen")->trigger();
        QCOMPARE(m_script->messages.size(), std::size_t{1});
        QCOMPARE(m_script->messages[0].caption, QStringLiteral("TORV_RURU"));
        // Only the fixed beginning is compared, as the rest gives the reason for the error.
        QVERIFY(m_script->messages[0].text.startsWith(QStringLiteral("Файл не может быть открыт из-за ошибки : ")));
        QCOMPARE(m_frame->Form().variables->count(), 0);
    }

    void editCommandKeysDoNothingInTheFields_data()
    {
        QTest::addColumn<QKeyCombination>("keys");
        // Each row would show in its own way if the key worked: copying puts 7 on the clipboard,
        // cutting also empties the field, pasting turns it into 9, and undoing takes the typed
        // text back.
        QTest::newRow("Ctrl+C") << (Qt::CTRL | Qt::Key_C);
        QTest::newRow("Ctrl+Insert") << (Qt::CTRL | Qt::Key_Insert);
        QTest::newRow("Ctrl+X") << (Qt::CTRL | Qt::Key_X);
        QTest::newRow("Shift+Delete") << (Qt::SHIFT | Qt::Key_Delete);
        QTest::newRow("Ctrl+V") << (Qt::CTRL | Qt::Key_V);
        QTest::newRow("Shift+Insert") << (Qt::SHIFT | Qt::Key_Insert);
        QTest::newRow("Ctrl+Z") << (Qt::CTRL | Qt::Key_Z);
        QTest::newRow("Alt+Backspace") << (Qt::ALT | Qt::Key_Backspace);
    }
    void editCommandKeysDoNothingInTheFields()
    {
        QFETCH(QKeyCombination, keys);
        QLineEdit* value = m_frame->Form().value;
        // Differs from the 7 in the field, so that a copy and a paste can both be noticed.
        QApplication::clipboard()->setText(QStringLiteral("9"));
        TypeOver(value, QStringLiteral("7"));
        // Without a selection, copying and cutting would have nothing to act on and would pass
        // unnoticed.
        value->selectAll();
        QTest::keyClick(value, keys.key(), keys.keyboardModifiers());
        QCOMPARE(value->text(), QStringLiteral("7"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("9"));
        QCOMPARE(m_frame->View().m_strValue, std::string("7"));
    }

    void saveKeyChangesNoFile()
    {
        const std::filesystem::path table = OpenFiveColumns();
        QTest::keyClick(m_frame->Form().value, Qt::Key_S, Qt::ControlModifier);
        // Compared byte by byte, so even a rewrite with other line ends would fail.
        QCOMPARE(ReadBytes(table), std::string(kFiveColumns));
        // The table is still the only entry in the folder, so nothing was saved under another
        // name.
        QCOMPARE(std::distance(std::filesystem::directory_iterator(m_dir->Path()), {}), 1);
        QVERIFY(m_script->messages.empty());
        // The one dialog is that of opening the table; the key asked for no file.
        QCOMPARE(m_script->openFilters.size(), std::size_t{1});
    }

private:
    // The first row counts from 1 to 5, so the value shown beside a variable equals its number, as
    // in "X5;  ->5.;".
    static constexpr const char* kFiveColumns = "1 2 3 4 5\n2 3 4 5 6\n";

    // Opens the table through the toolbar like a user, which leaves one entry in the script's
    // dialog records. Tests that count dialogs after this call start from one, not from zero.
    std::filesystem::path OpenFiveColumns()
    {
        const std::filesystem::path table = m_dir->Write("five.txt", kFiveColumns);
        OpenTableFromToolbar(*m_frame, *m_script, QString::fromStdString(table.string()));
        return table;
    }

};

QTEST_MAIN(FormTest)

#include "FormTest.moc"
