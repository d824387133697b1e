#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torv {

// Writes bytes to path as one FileSet of one file: afterwards path holds
// either its earlier content or all of bytes. Throws SafeWriteError.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Replaces the named files in folder as a whole (see FileSet). Throws
// SafeWriteError; then none of them is replaced.
void ReplaceFilesAtomically(const std::filesystem::path& folder,
                            const std::vector<std::pair<std::string, std::string>>& namesAndBytes);

}  // namespace torv
