#pragma once

#include <string>
#include <vector>

#include "WorkState.h"

namespace torv {

// A line of the table file is at most this many characters; longer lines
// are cut into several.
inline constexpr std::size_t kMaxPieceLength = 999;

// Reads the file at path (Windows-1251 text, converted to the file system's
// UTF-8) into g_fileLines: CR LF becomes LF, then the text is cut into
// pieces ending with a line feed or after 999 characters; only the first
// 10,000 pieces are kept, the rest is read and dropped. When the file cannot
// be opened returns false with the reason and changes nothing. A read error
// throws CFileError. With headerLine, the file's first line goes there
// instead (without its line end, at most kMaxHeaderLength bytes) and the
// pieces and their limit count from the line after it.
bool ReadTableLines(WorkState& work, const std::string& path, std::string& reason, std::string* headerLine = nullptr);

inline constexpr std::size_t kMaxHeaderLength = 1 << 20;

struct ParsedTable {
    bool completed = true;
    int tooLongLine = 0;  // 1-based line that held more than 200 fields, when not completed
    std::vector<std::string> listLines;
};

// Parses g_fileLines into g_table, g_rowCount and g_colCount and returns the
// variables-list lines of a completed parse.
ParsedTable ParseTableLines(WorkState& work);

// "X3;  ->2.5;": a variables-list line.
std::string VariablesListLine(int column, double firstRowValue);

}  // namespace torv
