#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/FileSet.h"
#include "core/run/ResultFilesFault.h"

namespace torv {

// One result file being written, unseen until its set is put in place.
class ResultFile {
public:
    ResultFile(StagedFile& file, std::string displayName);

    // Appends text, each "\n" becoming CR LF. Throws FileError when the
    // write fails.
    void Write(std::string_view text);

    const std::string& DisplayName() const { return m_displayName; }
    const StagedFile& Staged() const { return m_file; }

private:
    StagedFile& m_file;
    std::string m_displayName;
};

// The result files of one run. None replaces its earlier version until all
// are complete; then they replace the earlier set as a whole, so that the
// folder never holds the files of two runs, nor a cut-off file.
class ResultFiles {
public:
    explicit ResultFiles(std::filesystem::path inputTable);

    // Starts the result file at path. Nothing when it cannot be written: its
    // folder cannot be written, something other than a regular file is in
    // its place, the file is read-only, or it is the input table itself,
    // which a report must never overwrite; Fault then says which. displayName
    // (Windows-1251) names the file in error texts. All files of a run share
    // one folder.
    ResultFile* Open(const std::filesystem::path& path, std::string displayName);

    // Puts every opened file in place. False, with nothing replaced and
    // Fault set, when a file's place no longer takes it (as Open would have
    // refused it). Throws FileError when completing or replacing a file
    // fails; the earlier set then stays as it was.
    bool Commit();

    // Why the Open or Commit that failed did.
    const std::optional<ResultFilesFault>& Fault() const { return m_fault; }

private:
    std::filesystem::path m_inputTable;
    std::filesystem::path m_folder;
    std::optional<FileSet> m_set;
    std::vector<std::unique_ptr<ResultFile>> m_files;
    std::optional<ResultFilesFault> m_fault;
};

}  // namespace torv
