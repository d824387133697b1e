#pragma once

#include <filesystem>
#include <string_view>

namespace torv {

// Writes bytes to path as one FileSet of one file: afterwards path holds
// either its earlier content or all of bytes. Throws SafeWriteError.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace torv
