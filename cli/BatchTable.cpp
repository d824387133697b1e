#include "BatchTable.h"

#include <filesystem>
#include <ostream>

#include "HeaderLine.h"

namespace torv {

BatchTable OpenBatchTable(const std::string& given, bool header, int maxRows, std::ostream& err)
{
    BatchTable table;
    table.work = std::make_unique<WorkState>();
    table.work->g_maxRows = maxRows;
    table.host = std::make_unique<CBatchHost>(err, given, std::filesystem::path(given).filename().string());
    table.view = std::make_unique<CTORV_SiView>(*table.work, *table.host);
    table.view->m_tableHasHeader = header;
    table.view->OnInitialUpdate();
    table.view->OnOpenTable();
    if (header)
        table.names = SplitHeaderNames(table.view->m_headerLine);
    return table;
}

void ExplainEmptyTable(const BatchTable& table, std::ostream& err)
{
    if (table.view->m_tooLongLine > 0)
        err << "Строка " << table.view->m_tooLongLine << " таблицы содержит больше 200 чисел: таблица не загружена.\n";
}

bool HeaderFitsColumns(const BatchTable& table, const std::string& given, std::ostream& err)
{
    if (!table.view->m_tableHasHeader || static_cast<int>(table.names.size()) == table.Columns())
        return true;
    err << "torv: the header of " << given << " holds " << table.names.size() << " names, but the table has "
        << table.Columns() << " columns\n";
    return false;
}

}  // namespace torv
