#include "AtomicWrite.h"

#include <optional>

#include "FileSet.h"
#include "SafeWriteError.h"

namespace torv {

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    std::optional<FileSet> folder;
    try {
        folder.emplace(path.parent_path());
    } catch (const SafeWriteError& error) {
        throw SafeWriteError(error.step(), path, error.code().value());
    }
    FileSet& set = *folder;
    set.Add(path.filename().string()).Write(bytes);
    set.Commit();
}

void ReplaceFilesAtomically(const std::filesystem::path& folder,
                            const std::vector<std::pair<std::string, std::string>>& namesAndBytes)
{
    FileSet set(folder);
    for (const auto& [name, bytes] : namesAndBytes)
        set.Add(name).Write(bytes);
    set.Commit();
}

}  // namespace torv
