#pragma once

#include <string>
#include <vector>

#include "RunContext.h"
#include "core/model/ReadingNotes.h"
#include "core/model/WorkState.h"

namespace torv {

// What opening a table file gave: the variables list of a table that
// loaded, and the messages the open shows, in order (a list comes before
// its messages). Texts are Windows-1251.
struct OpenedTable {
    std::vector<std::string> columnLines;  // "X3;  ->2.5;", one per column; none when nothing loaded
    std::vector<std::string> messages;
    int tooLongLine = 0;  // the 1-based line that held more fields than a row may have; 0 when none did
    std::string headerLine;  // the first line, when it was asked for as the header
    ReadingNotes notes;
};

// Opens the table file at path (the file system's own bytes, opened by
// exactly that path) into work: its lines, then its rows. shownPath names it
// in the messages. With header, the first line holds column names and is
// not read as a row. stages, when given, hears where the reading of the
// lines and their parsing end.
OpenedTable OpenTableFile(WorkState& work, const std::string& path, const std::string& shownPath, bool header,
                          RunSink* stages = nullptr);

}  // namespace torv
