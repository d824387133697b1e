#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace torv::set_journal {

// A set of several files changes place with the earlier files one exchange
// after another. A process killed between two exchanges would leave a mixed
// set; the journal, written and synced before the first exchange and
// removed after the last, lets the next writer into the folder finish the
// set instead. A set of one file needs none: its one exchange is whole.

// A file as the journal knows it: its inode, and its size and time of last
// change, so that a file edited in place since (same inode) is told apart.
struct FileStamp {
    ino_t inode = 0;  // 0: no file
    off_t size = 0;
    std::int64_t modifiedNs = 0;

    static FileStamp Of(const struct stat& status);
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// One file of the set: the name it takes, the hidden name holding it until
// the exchange (the earlier file after it), and both files.
struct Entry {
    std::string name;
    std::string temporary;
    FileStamp newFile;
    FileStamp oldFile;  // inode 0: the name held nothing
};

// The journal's name in the folder; hidden, like the temporaries.
inline constexpr const char* kName = ".torv-set-journal";
// What the journal's own temporaries are named after, as a set file's
// temporaries are after the file's name.
inline constexpr const char* kTemporaryStem = "torv-set-journal";

// Writes the journal through the hidden name temporary and gives it kName,
// each synced, and syncs the folder, so that on disk the journal and every
// name it lists come before the first exchange. Throws SafeWriteError
// (Write); then no journal is there.
void Write(int folderFd, const std::filesystem::path& folder, const std::string& temporary,
           const std::vector<Entry>& entries);

// Removes the journal once the set is in place (or undone).
void Remove(int folderFd);

// Under the folder's lock: finishes the set a killed process left between
// its exchanges, so that every name holds its new file. Where a name holds
// neither file of its entry as the journal knows it (another program
// replaced, removed or edited it since), the set cannot be finished: each
// exchanged name gets its earlier file back, and that name keeps what it
// holds. Then the journal and the hidden files of its entries are gone.
// Gives the names that kept what another program left there, in the
// journal's order; none when there is no journal. Throws SafeWriteError
// (Write) when an exchange or a sync fails; the journal then stays for the
// next try.
std::vector<std::string> Restore(int folderFd, const std::filesystem::path& folder);

}  // namespace torv::set_journal
