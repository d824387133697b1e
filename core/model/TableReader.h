#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ReadingNotes.h"
#include "WorkState.h"

namespace torv {

// A line of the table file is at most this many characters; longer lines
// are cut into several.
inline constexpr std::size_t kMaxPieceLength = 999;

struct TableRead {
    bool opened = false;
    // The file held more than the pieces that were kept (g_maxRows).
    bool linesDropped = false;
    // Why the file could not be opened (Windows-1251, at most 255 characters).
    std::string reason;
};

// Reads the file at path, opened by exactly that path, into g_fileLines:
// CR LF becomes LF, then the text is cut into pieces ending with a line feed
// or after 999 characters. Only the first g_maxRows pieces are kept, and
// reading stops as soon as it is known whether another follows, so an
// endless pipe or device ends like a file of those pieces. shownPath
// (Windows-1251) names the file in the texts. When the file cannot be
// opened g_fileLines is left as it was. A read error throws FileError.
// With headerLine, the file's first line goes there instead (without its
// line end, at most kMaxHeaderLength bytes) and the pieces and their limit
// count from the line after it.
TableRead ReadTableLines(WorkState& work, const std::string& path, const std::string& shownPath,
                         std::string* headerLine = nullptr);

inline constexpr std::size_t kMaxHeaderLength = 1 << 20;

struct ParsedTable {
    bool completed = true;
    int tooLongLine = 0;  // 1-based line that held more than 200 fields, when not completed
    std::vector<std::string> listLines;
    ReadingNotes notes;
};

// Calls work(i) for every i from 0 to count - 1, in any order, on any
// threads, and returns once every call has ended.
using ChunkRunner = std::function<void(int count, const std::function<void(int)>& work)>;

// Parses g_fileLines into g_table, g_rowCount and g_colCount and returns the
// variables-list lines of a completed parse. Within the g_colCount columns a
// row reads 0 where its line supplies no field. The lines are parsed in
// pieces through runChunks (one after the other without it); the table is
// the same however they run.
ParsedTable ParseTableLines(WorkState& work, const ChunkRunner& runChunks = {});

// "X3;  ->2.5;": a variables-list line.
std::string VariablesListLine(int column, double firstRowValue);

}  // namespace torv
