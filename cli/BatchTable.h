#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/model/ReadingNotes.h"
#include "core/run/RunContext.h"
#include "core/model/WorkState.h"

namespace torv {

// A table the batch command opened: its working state, where it came from,
// its variables list and, with a header, the column names.
struct BatchTable {
    std::unique_ptr<WorkState> work;
    TableSource source;
    std::vector<std::string> columnLines;  // the variables list, none when nothing loaded
    bool header = false;
    int tooLongLine = 0;             // the line that held too many fields, 0 for none
    std::vector<std::string> names;  // UTF-8; empty without a header
    ReadingNotes notes;              // cells without a number, rows of another width

    bool Loaded() const { return !columnLines.empty(); }
    int Columns() const { return work->g_colCount; }
};

// Opens the table by the path exactly as given, keeping up to maxRows rows;
// messages of the open go to err; stages, when given, hears where its stages end.
BatchTable OpenBatchTable(const std::string& given, bool header, int maxRows, std::ostream& err,
                          RunSink* stages = nullptr);

// Says on err what the open of a loaded table changed without refusing it:
// with a header, a first line of numbers only (most likely a row of a table
// without one); how many cells hold no number and read 0, and where the
// first is; how many rows hold another number of fields than its last
// line, whose count the columns take, and which is the first.
void WarnTableNotes(const BatchTable& table, const std::string& given, std::ostream& err);

// Why a table gave no variables, where the open showed no message.
void ExplainEmptyTable(const BatchTable& table, std::ostream& err);

// With a header: false, after saying so on err, when the header does not
// hold one name per column.
bool HeaderFitsColumns(const BatchTable& table, const std::string& given, std::ostream& err);

}  // namespace torv
