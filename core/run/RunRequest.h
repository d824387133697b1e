#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/Capacity.h"
#include "EngineKind.h"

namespace torv {

struct ColumnOrders;

// What a run is asked for, as numbers: the columns are 0-based indexes
// into the table, the value is the number the target is compared with.
struct RunRequest {
    // The run takes exactly one target column; none, several, or one the
    // table does not have refuse the run with the message the form shows.
    std::vector<int> targetColumns;
    // Columns the search leaves out, in the order given; a column the table
    // does not have is passed over.
    std::vector<int> maskColumns;
    // Nothing refuses the run: the form's value field was empty.
    std::optional<double> value = 1.0;
    bool inverse = false;
    // The report lists the covered rows of every term.
    bool numbers = false;
    // The share of the non-target rows a term may keep inside (0 <= T < 1):
    // the passes of a term stop once no more of them remain. 0 gives the
    // exact terms.
    double tolerance = 0.0;
    EngineKind engine = EngineKind::Fast;
    // The most rows a table in memory may have for the run: kMaxRows unless
    // the caller allows more (as the batch command's --max-rows), up to
    // kRowLimit. Tables read from files are limited when read.
    int maxRows = kMaxRows;
    // The searched columns of the very rows of the run (RunRows) sorted
    // already, for several runs on them: the fast engine's index takes them
    // instead of sorting again. Orders of another row count or other
    // columns are passed over; those of other rows of the same count cannot
    // be told, so only orders made from the run's own rows may be given.
    std::shared_ptr<const ColumnOrders> columnOrders;

    // The result files go to this directory (a file system path) instead of
    // beside the table; every text stays as without it.
    std::optional<std::string> outputDir;
    // Without files the run gives its list, status and model only.
    bool writeFiles = true;

    // The texts the report shows for the target, the mask and the value
    // (Windows-1251), as the user gave them; without them the report shows
    // the columns as the form writes them ("X3.;") and the shortest text
    // that reads as the value.
    std::optional<std::string> targetText;
    std::optional<std::string> maskText;
    std::optional<std::string> valueText;
};

// Columns as the form's target and mask fields write them: "X3.;X5.;" for
// the 0-based columns 2 and 4.
std::string ColumnsText(const std::vector<int>& columns);

// The text the report shows for the value, as the request gives it.
std::string ShownValue(const RunRequest& request);

}  // namespace torv
