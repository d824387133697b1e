/*
 * Loads a table file into the work state in two steps, reading its lines and then parsing them,
 * and gathers what the caller should show. A file that cannot be read comes back as a message in
 * the returned table, not as an exception.
 */
#include "OpenedTable.h"

#include "core/engine/Workers.h"
#include "core/model/FileError.h"
#include "core/model/TableReader.h"
#include "core/model/Texts.h"

namespace torv {

OpenedTable OpenTableFile(WorkState& work, const std::string& path, const std::string& shownPath, bool header,
                          RunSink* stages)
{
    OpenedTable table;
    TableRead read;
    try {
        read = ReadTableLines(work, path, shownPath, header ? &table.headerLine : nullptr);
    } catch (const FileError& error) {
        table.messages.push_back(error.what());
        return table;
    }
    if (!read.opened) {
        table.messages.push_back(Texts::OpenFailed() + read.reason);
        return table;
    }
    if (stages)
        stages->StageEnded("lines");

    // Threads pay only for a table of some size.
    constexpr std::size_t kParallelBytes = std::size_t{1} << 18;
    // From 262144 bytes on the parser gets a parallel runner, below that an empty one.
    ParsedTable parsed = ParseTableLines(work, work.g_fileLines.Bytes() >= kParallelBytes ? ChunkRunner(ParallelFor) : ChunkRunner());
    if (stages)
        stages->StageEnded("parse");
    table.tooLongLine = parsed.tooLongLine;
    // An unfinished parse returns with the too long line noted but no notes, column lines or
    // message.
    if (!parsed.completed)
        return table;
    table.notes = parsed.notes;
    table.columnLines = std::move(parsed.listLines);
    // A table without variables gets only that message, even when lines were dropped too.
    if (table.columnLines.empty())
        table.messages.push_back(Texts::NoVariables());
    else if (read.linesDropped)
        table.messages.push_back(work.g_maxRows == kMaxRows ? Texts::LinesDropped() : Texts::LinesDroppedPast(work.g_maxRows));
    return table;
}

}  // namespace torv
