#include "ResultFile.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "Cp1251.h"
#include "FileError.h"
#include "Texts.h"

namespace torv {

namespace fs = std::filesystem;

namespace {

// A read-only file or a directory in the result file's place: the report
// would have failed to open it for writing, so it is not replaced either.
bool ExistsButCannotBeWritten(const fs::path& path)
{
    std::error_code ignored;
    if (!fs::exists(path, ignored))
        return false;
    std::FILE* probe = std::fopen(path.c_str(), "r+b");
    if (probe == nullptr)
        return true;
    std::fclose(probe);
    return false;
}

// A result file that is a symbolic link is written where the link points,
// as writing through the link would.
fs::path ResolvedTarget(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_symlink(path, error))
        return path;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved;
}

std::string PartialName(const fs::path& target)
{
    static std::mt19937_64 random{std::random_device{}()};
    return "." + target.filename().string() + "." + std::to_string(random() % 1000000000) + ".partial";
}

}  // namespace

std::optional<CResultFile> CResultFile::Open(const fs::path& path, const fs::path& inputTable, std::string displayName)
{
    std::error_code ignored;
    if (fs::equivalent(path, inputTable, ignored) || ExistsButCannotBeWritten(path))
        return std::nullopt;
    const fs::path target = ResolvedTarget(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path partial = target.parent_path() / PartialName(target);
        // "x": never open a file that is already there.
        if (std::FILE* file = std::fopen(partial.c_str(), "wbx"))
            return CResultFile(file, partial, target, std::move(displayName));
        if (errno != EEXIST)
            break;
    }
    return std::nullopt;
}

CResultFile::CResultFile(std::FILE* file, fs::path partial, fs::path target, std::string displayName)
    : m_file(file), m_partial(std::move(partial)), m_target(std::move(target)), m_displayName(std::move(displayName))
{
}

CResultFile::CResultFile(CResultFile&& other) noexcept
    : m_file(std::exchange(other.m_file, nullptr)),
      m_partial(std::exchange(other.m_partial, {})),
      m_target(std::move(other.m_target)),
      m_displayName(std::move(other.m_displayName))
{
}

CResultFile::~CResultFile()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    if (!m_partial.empty()) {
        std::error_code ignored;
        fs::remove(m_partial, ignored);
    }
}

void CResultFile::Write(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
        Fail(errno);
}

void CResultFile::Commit()
{
    if (std::fflush(m_file) != 0 || std::ferror(m_file) != 0)
        Fail(errno);
    const int closed = std::fclose(std::exchange(m_file, nullptr));
    if (closed != 0)
        Fail(errno);

    // The new file keeps the access rights of the one it replaces.
    std::error_code ignored;
    const fs::file_status old = fs::status(m_target, ignored);
    if (fs::exists(old))
        fs::permissions(m_partial, old.permissions(), ignored);
    std::error_code error;
    fs::rename(m_partial, m_target, error);
    if (error)
        Fail(error.value());
    m_partial.clear();
}

void CResultFile::Fail(int error)
{
    if (m_file != nullptr)
        std::fclose(std::exchange(m_file, nullptr));
    std::error_code ignored;
    fs::remove(m_partial, ignored);
    m_partial.clear();
    throw CFileError(Texts::WriteFailed() + m_displayName + " : " + Cp1251FromUtf8(std::strerror(error)));
}

}  // namespace torv
