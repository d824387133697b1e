#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/model/TableReader.h"

// The table reader as first written: one character at a time, every field
// copied before it is converted, every row filled to its full width. It is
// slow and plainly right; the tests check the reader against it, and the
// front-end benchmark measures both.
namespace torv::plain {

// Reads the whole file (to its end, however long) into g_fileLines.
bool ReadTableLines(WorkState& work, const std::string& path, std::string& reason);
ParsedTable ParseTableLines(WorkState& work);
double LeadingNumber(std::string_view text);

// The pieces as strings of their own, to compare and show.
std::vector<std::string> PieceTexts(const FileLines& lines);

}  // namespace torv::plain
