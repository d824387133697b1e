#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace torv {

// Writes a file the command was asked for, whole or not at all: the path
// never holds a half-written file and keeps its earlier content when the
// write fails. False, after saying why on err, when it cannot be written.
bool WriteOutput(const std::string& path, std::string_view bytes, std::ostream& err);

}  // namespace torv
