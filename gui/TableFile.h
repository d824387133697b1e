#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "Prompts.h"
#include "TableNotice.h"
#include "core/model/WorkState.h"

namespace torv {

// A table read from a file the way File > Open reads it, into a working
// state of its own, with the messages the reading gave instead of boxes.
struct TableFile {
    std::unique_ptr<WorkState> work;
    std::vector<QString> messages;
    std::vector<std::string> names;  // UTF-8, with a header line only
    bool loaded = false;             // the table holds rows
    TableNotice notice;              // what its reading changed without refusing it
};

TableFile ReadTableFile(const QString& path, bool headerLine);

// The choices of a dialog that opens a table: the text tables first, then
// the same with comma- and tab-separated files beside them, then any file.
std::vector<FileFilter> TableFileFilters();

}  // namespace torv
