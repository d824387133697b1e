#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "BatchHost.h"
#include "CTORV_SiView.h"
#include "WorkState.h"

namespace torv {

// A table opened through the form view, as the batch command opens every
// table: the view, its working state and, with a header, the column names.
struct BatchTable {
    std::unique_ptr<WorkState> work;
    std::unique_ptr<CBatchHost> host;
    std::unique_ptr<CTORV_SiView> view;
    std::vector<std::string> names;  // UTF-8; empty without a header

    bool Loaded() const { return !view->m_listVars.empty(); }
    int Columns() const { return work->g_colCount; }
};

// Opens the table by the path exactly as given, keeping up to maxRows rows;
// messages of the open go to err.
BatchTable OpenBatchTable(const std::string& given, bool header, int maxRows, std::ostream& err);

// Why a table gave no variables, where the view showed no message.
void ExplainEmptyTable(const BatchTable& table, std::ostream& err);

// With a header: false, after saying so on err, when the header does not
// hold one name per column.
bool HeaderFitsColumns(const BatchTable& table, const std::string& given, std::ostream& err);

}  // namespace torv
