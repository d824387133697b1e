#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace torv {

// Writes the whole of bytes to path: into a new file beside it that then
// replaces it, so that the path never holds a half-written file. On failure
// returns false with the reason (UTF-8) and leaves path as it was.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& reason);

// The same for a file the command was asked for: false, after saying why on
// err, when it cannot be written.
bool WriteOutput(const std::string& path, std::string_view bytes, std::ostream& err);

}  // namespace torv
