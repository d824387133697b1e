#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace torv::set_journal {

// A set of several files changes place with the earlier files one exchange
// after another. A process killed between two exchanges would leave a mixed
// set; the journal, written and synced before the first exchange and
// removed after the last, lets the next writer into the folder finish the
// set instead. A set of one file needs none: its one exchange is whole.

// One file of the set: the name it takes, the hidden name holding it until
// the exchange (the earlier file after it), and both files by inode.
struct Entry {
    std::string name;
    std::string temporary;
    ino_t newFile = 0;
    ino_t oldFile = 0;  // 0: the name held nothing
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
// neither file of its entry (another program changed it since), the set
// cannot be finished: each exchanged name gets its earlier file back, and
// that name keeps what it holds. Then the journal and the hidden files of
// its entries are gone. Nothing when there is no journal. Throws
// SafeWriteError (Write) when an exchange or a sync fails; the journal then
// stays for the next try.
void Restore(int folderFd, const std::filesystem::path& folder);

}  // namespace torv::set_journal
