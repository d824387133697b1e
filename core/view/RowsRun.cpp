#include "RowsRun.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "CTORV_SiView.h"

namespace torv {

namespace {

// No window: the outcome holds the messages, the list and the status.
class SilentHost : public CViewHost {
public:
    void UpdateData(ViewState&, bool) override {}
    void MessageBox(const std::string&) override {}
    bool ChooseTableFile(std::string&, std::string&) override { return false; }
};

void LoadRows(WorkState& work, const std::vector<std::vector<double>>& rows)
{
    CheckTableRows(rows);
    const std::size_t columns = rows.front().size();
    work.g_table.SetStride(columns);
    for (std::size_t r = 0; r < rows.size(); ++r)
        std::copy(rows[r].begin(), rows[r].end(), work.g_table[r].begin());
    work.g_fileLines.clear();
    work.g_rowCount = static_cast<int>(rows.size());
    work.g_colCount = static_cast<int>(columns);
}

}  // namespace

void CheckTableRows(const std::vector<std::vector<double>>& rows)
{
    const std::size_t columns = rows.empty() ? 0 : rows.front().size();
    if (rows.empty() || rows.size() > static_cast<std::size_t>(kMaxRows))
        throw std::invalid_argument("a table of 1 to " + std::to_string(kMaxRows) + " rows is needed, not " +
                                    std::to_string(rows.size()));
    if (columns == 0 || columns > static_cast<std::size_t>(kMaxCols))
        throw std::invalid_argument("a row of 1 to " + std::to_string(kMaxCols) + " values is needed, not " +
                                    std::to_string(columns));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() != columns)
            throw std::invalid_argument("row " + std::to_string(r + 1) + " has " + std::to_string(rows[r].size()) +
                                        " values instead of " + std::to_string(columns));
        for (std::size_t c = 0; c < columns; ++c)
            if (!std::isfinite(rows[r][c]))
                throw std::invalid_argument("row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
                                            " holds " + (std::isnan(rows[r][c]) ? "NaN" : "inf") +
                                            ": a table holds finite numbers only");
    }
}

RunOutcome RunOnRows(WorkState& work, const std::vector<std::vector<double>>& rows, const RunSettings& settings)
{
    LoadRows(work, rows);
    SilentHost host;
    CTORV_SiView view(work, host);
    view.OnInitialUpdate();
    RunSettings withoutFiles = settings;
    withoutFiles.writeFiles = false;
    withoutFiles.outputDir.reset();
    return view.Run(withoutFiles);
}

RunOutcome RunOnRows(const std::vector<std::vector<double>>& rows, const RunSettings& settings)
{
    const auto work = std::make_unique<WorkState>();
    return RunOnRows(*work, rows, settings);
}

}  // namespace torv
