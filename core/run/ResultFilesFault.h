#pragma once

#include <filesystem>
#include <string>

namespace torv {

// Why a run wrote none of its result files when one of them could not be
// put in its place, as the writer met it; the message the run gives then
// names neither the file nor the reason, so the hosts word this instead.
struct ResultFilesFault {
    enum class Cause {
        FolderMissing,      // the folder does not exist
        NotAFolder,         // something other than a folder is at its path
        FolderUnreachable,  // the folder cannot be opened (error)
        FolderTakesNoFile,  // no new file can be made in the folder (error)
        NotARegularFile,    // at the file's name: a link (ELOOP), a folder (EISDIR) or another node (EEXIST)
        TheTable,           // the file's name is the table the run reads
        FileNotWritable,    // the file there may not be written (error)
    };
    Cause cause = Cause::FolderTakesNoFile;
    std::filesystem::path folder;  // as the run writes into it; empty for the current folder
    std::string name;              // the file's name; empty where the folder is the cause
    int error = 0;                 // the errno of the causes that have one

    bool OfTheFolder() const { return name.empty(); }
};

}  // namespace torv
