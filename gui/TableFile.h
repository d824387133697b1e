#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "WorkState.h"

namespace torv {

// A table read from a file the way File > Open reads it, into a working
// state of its own, with the messages the reading gave instead of boxes.
struct TableFile {
    std::unique_ptr<WorkState> work;
    std::vector<QString> messages;
    std::vector<std::string> names;  // UTF-8, with a header line only
    bool loaded = false;             // the table holds rows
};

TableFile ReadTableFile(const QString& path, bool headerLine);

}  // namespace torv
