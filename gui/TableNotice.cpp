/*
 * Turns the counts from a table's reading into a short line and a longer tip, and keeps the two in
 * step on a status bar. NoticeOf picks the texts, and StatusNotice shows the line as the bar's
 * message. The tip follows the bar's messageChanged signal, so it goes when another message
 * replaces the line.
 */
#include "TableNotice.h"

#include <QStatusBar>

namespace torv {

TableNotice NoticeOf(const TableReading& opened)
{
    // With both counts at 0 for a table that did not load, no branch below is taken and the notice
    // is empty.
    const int cells = opened.loaded ? opened.notes.cellsWithoutNumber : 0;
    const int rows = opened.loaded ? opened.notes.rowsOfOtherWidth : 0;
    const QString cellsText = QStringLiteral("Ячеек без числа: %1 (как 0), первая: стр. %2, ст. %3.")
                                  .arg(cells)
                                  .arg(opened.notes.firstWithoutNumberRow)
                                  .arg(opened.notes.firstWithoutNumberColumn);
    const QString rowsTip = QStringLiteral("Строк, в которых полей не столько, сколько в последней строке: %1. "
                                           "Последняя строка задаёт столбцы (%2); первая другая — строка %3, полей в ней %4. "
                                           "Недостающее поле читается как 0, поле за столбцом %2 отброшено.")
                                .arg(rows)
                                .arg(opened.columns)
                                .arg(opened.notes.firstOtherWidthRow)
                                .arg(opened.notes.firstOtherWidthFields);
    if (cells > 0 && rows > 0)
        return {QStringLiteral("Ячеек без числа: %1, строк иной длины: %2.").arg(cells).arg(rows),
                cellsText + QLatin1Char('\n') + rowsTip};
    if (cells > 0)
        return {cellsText, {}};
    if (rows > 0)
        return {QStringLiteral("Строк иной длины: %1, первая: стр. %2, полей %3.")
                    .arg(rows)
                    .arg(opened.notes.firstOtherWidthRow)
                    .arg(opened.notes.firstOtherWidthFields),
                rowsTip};
    return {};
}

StatusNotice::StatusNotice(QStatusBar* bar) : QObject(bar), m_bar(bar)
{
    connect(bar, &QStatusBar::messageChanged, this, [this](const QString& message) {
        m_bar->setToolTip(!message.isEmpty() && message == m_shown.line ? m_shown.tip : QString());
    });
}

void StatusNotice::Show(const TableNotice& notice)
{
    // Stored first, because showMessage sends messageChanged at once and the handler compares with
    // m_shown.line.
    m_shown = notice;
    if (notice.line.isEmpty())
        m_bar->clearMessage();
    else
        m_bar->showMessage(notice.line);
    // Set here too: showing the same line again sends no signal, though its tip may differ.
    m_bar->setToolTip(notice.tip);
}

}  // namespace torv
