#include "AtomicWrite.h"

#include "FileSet.h"
#include "SafeWriteError.h"

namespace torv {

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    // A folder that cannot be opened or takes no new file is told by the
    // file's path, as every other failure.
    try {
        FileSet set(path.parent_path());
        set.Add(path.filename().string()).Write(bytes);
        set.Commit();
    } catch (const SafeWriteError& error) {
        if (error.path() == path)
            throw;
        throw SafeWriteError(error.step(), path, error.code().value());
    }
}

}  // namespace torv
