#include "BatchTable.h"

#include <filesystem>
#include <ostream>

#include "Cp1251.h"
#include "HeaderLine.h"

namespace torv {

bool HeldByCp1251(const std::string& utf8, std::ostream& err)
{
    if (Utf8FromCp1251(Cp1251FromUtf8(utf8)) == utf8)
        return true;
    err << "Путь «" << utf8 << "» содержит символы, которых нет в кодировке Windows-1251: файл не может быть открыт.\n";
    return false;
}

// An empty path has no absolute form; it stays empty, so that the open
// fails with its message instead of the command ending in an exception.
std::string AbsolutePathText(const std::string& given)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(given, error);
    return error ? given : path.lexically_normal().string();
}

std::optional<BatchTable> OpenBatchTable(const std::string& given, bool header, std::ostream& err)
{
    const std::filesystem::path path = AbsolutePathText(given);
    if (!HeldByCp1251(path.string(), err))
        return std::nullopt;
    BatchTable table;
    table.work = std::make_unique<WorkState>();
    table.host = std::make_unique<CBatchHost>(err, Cp1251FromUtf8(path.string()), Cp1251FromUtf8(path.filename().string()));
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
