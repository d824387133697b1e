/*
 * Writes result files through a staged file set and sorts its errors into two kinds. A place that
 * refuses a file becomes a fault the caller can read, while a failed write or replacement becomes
 * a FileError that names the file as shown. Open creates the set with the first file and adds the
 * later ones to it, Write passes converted text to the staged file, and Commit, called last, puts
 * the whole set in place.
 */
#include "ResultFile.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "core/model/Cp1251.h"
#include "core/model/FileError.h"
#include "core/files/SafeWriteError.h"
#include "core/model/Texts.h"

namespace torv {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void ThrowWriteFailed(const std::string& displayName, const SafeWriteError& error)
{
    throw FileError(Texts::WriteFailed() + displayName + " : " + Cp1251FromUtf8(std::strerror(error.code().value())));
}

// The table given as a result file's name, looked at without following a
// link: a link there is refused anyway.
bool IsTheInputTable(const fs::path& path, const fs::path& inputTable)
{
    // Errors count as "not the table": a path that does not exist yet has no regular status, and a
    // failed comparison gives false.
    std::error_code ignored;
    return fs::is_regular_file(fs::symlink_status(path, ignored)) && fs::equivalent(path, inputTable, ignored);
}

using Cause = ResultFilesFault::Cause;

// The folder could not be opened to write into.
ResultFilesFault FolderFault(const fs::path& folder, int error)
{
    const Cause cause = error == ENOENT ? Cause::FolderMissing : error == ENOTDIR ? Cause::NotAFolder : Cause::FolderUnreachable;
    return {cause, folder, {}, error};
}

// A file's place refused it; the set names the folder when it is the
// folder that takes no new file.
ResultFilesFault PlaceFault(const fs::path& folder, const SafeWriteError& error)
{
    const int code = error.code().value();
    if (error.path() == folder)
        return {Cause::FolderTakesNoFile, folder, {}, code};
    // These three codes mean that a link, a folder or another existing entry holds the name; every
    // other code is put down to the file itself.
    const bool regular = code != ELOOP && code != EISDIR && code != EEXIST;
    return {regular ? Cause::FileNotWritable : Cause::NotARegularFile, folder, error.path().filename().string(), code};
}

}  // namespace

ResultFile::ResultFile(StagedFile& file, std::string displayName)
    : m_file(file), m_displayName(std::move(displayName))
{
}

void ResultFile::Write(std::string_view text)
{
    std::string bytes;
    // Room for one added CR per 16 characters; text with shorter lines just makes the string grow.
    bytes.reserve(text.size() + text.size() / 16);
    // A line at a time rather than a byte: Torv.txt of a long report is 70 KB and more.
    for (std::size_t from = 0; from < text.size();) {
        // "a\nb" gives "a", CR LF, "b". A last piece without a line feed gets none added, and text
        // that ends in one leaves the loop by its condition.
        const std::size_t lineFeed = text.find('\n', from);
        const std::size_t end = lineFeed == std::string_view::npos ? text.size() : lineFeed;
        bytes.append(text.substr(from, end - from));
        if (end == text.size())
            break;
        bytes += "\r\n";
        from = end + 1;
    }
    try {
        m_file.Write(bytes);
    } catch (const SafeWriteError& error) {
        ThrowWriteFailed(m_displayName, error);
    }
}

ResultFiles::ResultFiles(fs::path inputTable) : m_inputTable(std::move(inputTable)) {}

ResultFile* ResultFiles::Open(const fs::path& path, std::string displayName)
{
    const fs::path folder = path.parent_path();
    if (IsTheInputTable(path, m_inputTable)) {
        m_fault = ResultFilesFault{Cause::TheTable, folder, path.filename().string(), 0};
        return nullptr;
    }
    // The first file fixes the folder. Later files reach the set by file name alone, so a path in
    // another folder would still land in this one.
    if (!m_set) {
        m_folder = folder;
        try {
            m_set.emplace(folder);
        } catch (const SafeWriteError& error) {
            m_fault = FolderFault(folder, error.code().value());
            return nullptr;
        }
    }
    try {
        StagedFile& staged = m_set->Add(path.filename().string());
        // Each ResultFile has its own allocation, so the pointers given out earlier stay valid
        // while the vector grows.
        return m_files.emplace_back(std::make_unique<ResultFile>(staged, std::move(displayName))).get();
    } catch (const SafeWriteError& error) {
        m_fault = PlaceFault(folder, error);
        return nullptr;
    }
}

bool ResultFiles::Commit()
{
    try {
        if (m_set)
            m_set->Commit();
        return true;
    } catch (const SafeWriteError& error) {
        // An error at the open step means a place refused its file, which is reported as a fault;
        // errors at later steps throw.
        if (error.step() == SafeWriteError::Step::Open) {
            m_fault = PlaceFault(m_folder, error);
            return false;
        }
        // The error knows only the file system path, so the matching file supplies its shown name;
        // without a match the path itself is named below.
        for (const auto& file : m_files)
            if (file->Staged().Path() == error.path())
                ThrowWriteFailed(file->DisplayName(), error);
        throw FileError(Texts::WriteFailed() + Cp1251FromUtf8(error.path().string()) + " : " +
                         Cp1251FromUtf8(std::strerror(error.code().value())));
    }
}

}  // namespace torv
