#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace torv {

// One result file being written. The text goes to a fresh file beside the
// result file, which replaces the result file only once it is complete, so
// a failed run never leaves a cut-off file that looks like a result.
class CResultFile {
public:
    // Starts a result file at path. Nothing when it cannot be written: its
    // directory cannot be written, the file is read-only or a directory,
    // or it is the input table itself, which a report must never overwrite.
    // displayName (Windows-1251) names the file in error texts.
    static std::optional<CResultFile> Open(const std::filesystem::path& path, const std::filesystem::path& inputTable,
                                           std::string displayName);

    CResultFile(CResultFile&& other) noexcept;
    CResultFile& operator=(CResultFile&&) = delete;
    ~CResultFile();

    // Appends text, each "\n" becoming CR LF. Throws CFileError when the
    // write fails.
    void Write(std::string_view text);

    // Completes the file and puts it in place of the result file. Throws
    // CFileError when that fails; the earlier result file then stays as it
    // was.
    void Commit();

private:
    CResultFile(std::FILE* file, std::filesystem::path partial, std::filesystem::path target, std::string displayName);
    [[noreturn]] void Fail(int error);

    std::FILE* m_file;
    std::filesystem::path m_partial;
    std::filesystem::path m_target;
    std::string m_displayName;
};

}  // namespace torv
