#pragma once

#include <filesystem>
#include <system_error>

namespace torv {

// A file could not be written safely. Step tells a caller which message to
// give: Open when the file cannot be put in its place at all, Write when
// writing, syncing or replacing failed later. Either way the place holds
// what it held before.
class SafeWriteError : public std::system_error {
public:
    enum class Step { Open, Write };

    SafeWriteError(Step step, std::filesystem::path path, int error);

    Step step() const noexcept { return m_step; }
    const std::filesystem::path& path() const noexcept { return m_path; }

private:
    Step m_step;
    std::filesystem::path m_path;
};

}  // namespace torv
