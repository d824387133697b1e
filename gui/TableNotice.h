#pragma once

#include <QObject>
#include <QString>

#include "core/model/ReadingNotes.h"

class QStatusBar;

namespace torv {

// What reading a table changed without refusing it: cells without a number
// read 0, rows of another number of fields than the last line filled or
// cut to its columns. line fits a narrow status bar; tip is the whole
// account. Both are empty for a table read as written.
struct TableNotice {
    QString line;
    QString tip;
};

// What the notice is made of: the counts a table's reading gave, 1-based.
struct TableReading {
    bool loaded = false;  // nothing is told of a table that did not load
    int columns = 0;
    ReadingNotes notes;
};

TableNotice NoticeOf(const TableReading& reading);

// Shows a table's notice in a status bar, its tip on the bar for as long as
// that line shows there.
class StatusNotice : public QObject {
    Q_OBJECT
public:
    explicit StatusNotice(QStatusBar* bar);
    // An empty notice clears the bar's message.
    void Show(const TableNotice& notice);

private:
    QStatusBar* m_bar;
    TableNotice m_shown;
};

}  // namespace torv
