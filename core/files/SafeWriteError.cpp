/*
 * Builds an error from an errno value, copying the path's text before moving the path.
 */
#include "SafeWriteError.h"

#include <utility>

namespace torv {

SafeWriteError::SafeWriteError(Step step, std::filesystem::path path, int error)
    : std::system_error(error, std::generic_category(), path.string()), m_step(step), m_path(std::move(path))
{
}

}  // namespace torv
