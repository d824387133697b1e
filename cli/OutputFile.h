#pragma once

#include <string>
#include <string_view>

namespace torv {

// Writes the whole of bytes to path: into a new file beside it that then
// replaces it, so that the path never holds a half-written file. On failure
// returns false with the reason (UTF-8) and leaves path as it was.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& reason);

}  // namespace torv
