#include "ResultFile.h"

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
    std::error_code ignored;
    return fs::is_regular_file(fs::symlink_status(path, ignored)) && fs::equivalent(path, inputTable, ignored);
}

}  // namespace

ResultFile::ResultFile(StagedFile& file, std::string displayName)
    : m_file(file), m_displayName(std::move(displayName))
{
}

void ResultFile::Write(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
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
    if (IsTheInputTable(path, m_inputTable))
        return nullptr;
    try {
        if (!m_set)
            m_set.emplace(path.parent_path());
        StagedFile& staged = m_set->Add(path.filename().string());
        return m_files.emplace_back(std::make_unique<ResultFile>(staged, std::move(displayName))).get();
    } catch (const SafeWriteError&) {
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
        if (error.step() == SafeWriteError::Step::Open)
            return false;
        for (const auto& file : m_files)
            if (file->Staged().Path() == error.path())
                ThrowWriteFailed(file->DisplayName(), error);
        throw FileError(Texts::WriteFailed() + Cp1251FromUtf8(error.path().string()) + " : " +
                         Cp1251FromUtf8(std::strerror(error.code().value())));
    }
}

}  // namespace torv
