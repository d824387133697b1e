#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace torv {

class FileSet;

// One file of a set, being written where nobody sees it: an unnamed file in
// the target's folder where the filesystem has them, a hidden temporary
// name otherwise. It takes the target's name only when its set commits.
class StagedFile {
public:
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    // Appends bytes exactly as given. Throws SafeWriteError (Write) when
    // the write fails, which may also surface later, from Commit.
    void Write(std::string_view bytes);

    // The path the file will have once its set commits.
    const std::filesystem::path& Path() const { return m_path; }

private:
    friend class FileSet;
    StagedFile(int fd, std::filesystem::path path, std::string name, std::string temporaryName, int cleanupSlot);
    void Flush();

    int m_fd;
    std::filesystem::path m_path;
    std::string m_name;
    std::string m_temporaryName;  // empty while the file has no name
    int m_cleanupSlot;
    std::string m_buffer;
    int m_error = 0;
};

// Files in one folder that replace their earlier versions as a whole: either
// every one of them is in place, complete and synced, or none is replaced
// and no temporary remains. Runs committing into the same folder at once
// take turns, so each leaves a whole set. SIGINT, SIGTERM and SIGHUP remove
// what an uncommitted set created, and wait for a commit under way to end.
//
// A process killed outright between the exchanges of names leaves a
// journal that the next commit into the folder, or RestoreInterruptedSet,
// uses to finish the set.
//
// A name that is there and is not a regular file (a symbolic link, dangling
// or not, a directory, a device, a FIFO) is never written through or
// replaced: Add refuses it, looking at the name only.
class FileSet {
public:
    // Where a file waits until Commit. Unnamed files vanish by themselves
    // whatever ends the process; hidden names serve where the filesystem
    // has no unnamed files, and are removed on the signals above.
    enum class Temporaries { UnnamedWherePossible, Named };

    // Throws SafeWriteError (Open) when the folder cannot be opened.
    explicit FileSet(const std::filesystem::path& folder,
                     Temporaries temporaries = Temporaries::UnnamedWherePossible);
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;
    // An uncommitted set leaves the folder as it found it.
    ~FileSet();

    // Starts the file of that name (a plain name, no folder, once per set).
    // Throws SafeWriteError (Open) when the name holds anything but a
    // regular file, a regular file the process may not write, or when the
    // folder does not take a new file or lets no name in it be looked at;
    // the error's path is then the folder's, so that a caller can tell the
    // folder from the name.
    StagedFile& Add(const std::string& name);

    // Puts every added file in place. A replaced file keeps the owner,
    // group and mode of the one it replaces, as far as the process may set
    // them. Throws SafeWriteError and replaces nothing when any file cannot
    // be completed or put in place; a name that became something other than
    // a regular file meanwhile gives the step Open.
    void Commit();

private:
    void Replace();

    int m_folderFd;
    std::filesystem::path m_folder;
    Temporaries m_temporaries;
    std::vector<std::unique_ptr<StagedFile>> m_files;
    bool m_committed = false;
};

// Finishes a set of several files that a process killed outright (or a
// crash) left half put in place in folder, so that the folder holds the
// whole new set again (see set_journal::Restore), and removes the hidden
// temporaries of the given names that dead processes left. A commit into
// the folder does this first anyway; a run calls it before anything else,
// so that even a run that writes nothing leaves a whole set. Gives the names
// that another program changed since the kill, which keep what they hold
// (the others then get their earlier files back). Throws SafeWriteError.
std::vector<std::string> RestoreInterruptedSet(const std::filesystem::path& folder,
                                               const std::vector<std::string>& names);

}  // namespace torv
