/*
 * Works on the path's text alone, so the file need not exist; an empty path comes back empty.
 */
#include "ShownPath.h"

#include <filesystem>
#include <system_error>

#include "Cp1251.h"

namespace torv {

std::string ShownPath(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return Cp1251FromUtf8(error ? path : absolute.lexically_normal().string());
}

}  // namespace torv
