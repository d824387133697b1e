/*
 * Opens a table into a BatchTable, which owns the WorkState it was read into, and words what the
 * reading found. OpenBatchTable comes first, since the other functions only read what it filled
 * in. The warnings return nothing and leave the table usable, while HeaderFitsColumns gives a
 * verdict the caller has to act on. The name shown in messages is passed separately, as the user
 * gave it.
 */
#include "BatchTable.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "core/model/Cp1251.h"
#include "core/model/HeaderLine.h"
#include "core/model/NumberRules.h"
#include "core/run/OpenedTable.h"
#include "core/model/ShownPath.h"

namespace torv {

BatchTable OpenBatchTable(const std::string& given, bool header, int maxRows, std::ostream& err, RunSink* stages)
{
    BatchTable table;
    table.work = std::make_unique<WorkState>();
    table.work->g_maxRows = maxRows;
    // The path is kept as given for opening the file, beside its shown form and the bare file
    // name: "data/x.txt" gives x.txt as the last.
    table.source = {given, ShownPath(given), Cp1251FromUtf8(std::filesystem::path(given).filename().string())};
    table.header = header;
    OpenedTable opened = OpenTableFile(*table.work, table.source.path, table.source.shownPath, header, stages);
    table.columnLines = std::move(opened.columnLines);
    table.tooLongLine = opened.tooLongLine;
    for (const std::string& message : opened.messages)
        err << Utf8FromCp1251(message) << '\n' << std::flush;
    table.notes = opened.notes;
    if (header)
        table.names = SplitHeaderNames(opened.headerLine);
    return table;
}

namespace {

void WarnCellsWithoutNumber(const BatchTable& table, const std::string& given, std::ostream& err)
{
    const int count = table.notes.cellsWithoutNumber;
    // A table that did not load gets no warning about its cells, whatever the notes hold. One such
    // cell gives "1 cell of T holds no number and reads as 0", two give "2 cells of T hold no
    // number and read as 0".
    if (count == 0 || !table.Loaded())
        return;
    err << "torv: " << count << (count == 1 ? " cell of " : " cells of ") << given << (count == 1 ? " holds" : " hold")
        << " no number and read" << (count == 1 ? "s" : "") << " as 0, the first in row "
        << table.notes.firstWithoutNumberRow << ", column " << table.notes.firstWithoutNumberColumn << '\n';
}

void WarnRowsOfOtherWidth(const BatchTable& table, const std::string& given, std::ostream& err)
{
    const int count = table.notes.rowsOfOtherWidth;
    if (count == 0 || !table.Loaded())
        return;
    const int columns = table.Columns();
    err << "torv: " << count << (count == 1 ? " row of " : " rows of ") << given << (count == 1 ? " holds" : " hold")
        << " another number of fields than the " << columns << " of its last line, which fix the columns; the first, row "
        << table.notes.firstOtherWidthRow << ", holds " << table.notes.firstOtherWidthFields
        << " (a missing field reads 0, a field past column " << columns << " is left out)\n";
}

void WarnNumericHeader(const BatchTable& table, const std::string& given, std::ostream& err)
{
    // all_of is true for an empty list, so a header without names must leave here or it would be
    // reported as all numbers. A single name without a number also keeps the warning away.
    if (!table.header || table.names.empty())
        return;
    if (std::all_of(table.names.begin(), table.names.end(), [](const std::string& name) { return !HoldsNoNumber(name); }))
        err << "torv: the first line of " << given
            << " holds only numbers, yet --header reads it as column names, not as a row\n";
}

}  // namespace

void WarnTableNotes(const BatchTable& table, const std::string& given, std::ostream& err)
{
    WarnNumericHeader(table, given, err);
    WarnCellsWithoutNumber(table, given, err);
    WarnRowsOfOtherWidth(table, given, err);
}

void ExplainEmptyTable(const BatchTable& table, std::ostream& err)
{
    // Only the too long line is explained here; for another cause nothing is printed. The text
    // goes out as it stands, without the conversion from code page 1251 that the messages of the
    // open need.
    if (table.tooLongLine > 0)
        err << "Строка " << table.tooLongLine << " таблицы содержит больше 200 чисел: таблица не загружена.\n";
}

bool HeaderFitsColumns(const BatchTable& table, const std::string& given, std::ostream& err)
{
    // Without a header there are no names to compare, so the table passes. Four names over five
    // columns fail, because names are looked up by column position.
    if (!table.header || static_cast<int>(table.names.size()) == table.Columns())
        return true;
    err << "torv: the header of " << given << " holds " << table.names.size() << " names, but the table has "
        << table.Columns() << " columns\n";
    return false;
}

}  // namespace torv
