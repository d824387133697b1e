#include "AtomicWrite.h"

#include "FileSet.h"

namespace torv {

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    FileSet set(path.parent_path());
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
