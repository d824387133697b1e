#include "FileSet.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include "InterruptCleanup.h"
#include "SafeWriteError.h"
#include "SetJournal.h"

namespace torv {

namespace {

using Step = SafeWriteError::Step;

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr const char* kTemporaryMark = ".tmp-";

// ".Torv.txt.tmp-PID-RANDOM": the process id lets a later commit tell a
// temporary of a run that died from one of a run still writing.
std::string TemporaryName(const std::string& name)
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%lx", static_cast<unsigned long>(random()));
    return "." + name + kTemporaryMark + std::to_string(::getpid()) + "-" + suffix;
}

// A process id at the start of text that belongs to no living process.
bool LeftByDeadProcess(std::string_view text)
{
    long pid = 0;
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && digits < 10)
        pid = pid * 10 + (text[digits++] - '0');
    if (digits == 0 || digits == text.size() || text[digits] != '-' || pid == ::getpid())
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Temporaries of these names that a killed run could not remove: a kill -9
// while its set was being put in place.
void RemoveLeftovers(int folderFd, const std::vector<std::string>& names)
{
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR* listing = ::fdopendir(listFd);
    if (listing == nullptr) {
        ::close(listFd);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view entryName = entry->d_name;
        for (const std::string& name : names) {
            const std::string prefix = "." + name + kTemporaryMark;
            if (entryName.starts_with(prefix) && LeftByDeadProcess(entryName.substr(prefix.size())))
                ::unlinkat(folderFd, entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

// What lies at the name, looked at without following a link: nothing, or a
// regular file the process may write. Anything else is refused; a folder
// whose names cannot be looked at is named as the cause.
// Returns whether a file is there.
bool CheckPlace(int folderFd, const std::filesystem::path& path, const std::string& name, struct stat& status)
{
    if (::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return false;
        throw SafeWriteError(Step::Open, path.parent_path(), errno);
    }
    if (S_ISLNK(status.st_mode))
        throw SafeWriteError(Step::Open, path, ELOOP);
    if (S_ISDIR(status.st_mode))
        throw SafeWriteError(Step::Open, path, EISDIR);
    if (!S_ISREG(status.st_mode))
        throw SafeWriteError(Step::Open, path, EEXIST);
    // A read-only file system refuses every file of the folder: the folder is the fault.
    if (::faccessat(folderFd, name.c_str(), W_OK, AT_EACCESS) != 0)
        throw SafeWriteError(Step::Open, errno == EROFS ? path.parent_path() : path, errno);
    return true;
}

// The new file takes the owner, group and mode of the one it replaces, each
// as far as the process may; returns whether anything changed.
bool TakeOwnerAndMode(int fd, const struct stat& old)
{
    struct stat current {};
    if (::fstat(fd, &current) != 0)
        return false;
    bool changed = false;
    if (current.st_uid != old.st_uid || current.st_gid != old.st_gid) {
        if (::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0)
            changed = true;
    }
    const mode_t mode = old.st_mode & 07777;
    // A change of owner clears the set-user and set-group bits, so the mode
    // comes after it.
    if (changed || (current.st_mode & 07777) != mode)
        changed = ::fchmod(fd, mode) == 0 || changed;
    return changed;
}

class FolderLock {
public:
    explicit FolderLock(int folderFd) : m_fd(folderFd)
    {
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() { ::flock(m_fd, LOCK_UN); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd;
};

bool RenameUnsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// A pause before each exchange of a set of several files, in microseconds,
// from TORV_TEST_EXCHANGE_PAUSE_US: it widens the instants between the
// exchanges so that the stress tool can kill a run inside them. Nothing
// else sets it.
void PauseBeforeExchange()
{
    const char* text = std::getenv("TORV_TEST_EXCHANGE_PAUSE_US");
    const long pause = text == nullptr ? 0L : std::strtol(text, nullptr, 10);
    if (pause > 0)
        ::usleep(static_cast<useconds_t>(std::min(pause, 10'000'000L)));
}

}  // namespace

StagedFile::StagedFile(int fd, std::filesystem::path path, std::string name, std::string temporaryName,
                       int cleanupSlot)
    : m_fd(fd),
      m_path(std::move(path)),
      m_name(std::move(name)),
      m_temporaryName(std::move(temporaryName)),
      m_cleanupSlot(cleanupSlot)
{
    m_buffer.reserve(kBufferSize);
}

StagedFile::~StagedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    interrupt_cleanup::Unregister(m_cleanupSlot);
}

void StagedFile::Write(std::string_view bytes)
{
    if (m_buffer.size() + bytes.size() > kBufferSize)
        Flush();
    if (bytes.size() >= kBufferSize) {
        m_buffer = bytes;
        Flush();
    } else {
        m_buffer += bytes;
    }
}

void StagedFile::Flush()
{
    // A file that once failed stays failed: committing what was left of it
    // would put a cut-off file in place.
    if (m_error != 0)
        throw SafeWriteError(Step::Write, m_path, m_error);
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        const ssize_t written = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            m_buffer.clear();
            throw SafeWriteError(Step::Write, m_path, m_error);
        }
        done += static_cast<std::size_t>(written);
    }
    m_buffer.clear();
}

FileSet::FileSet(const std::filesystem::path& folder, Temporaries temporaries)
    : m_folderFd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      m_folder(folder),
      m_temporaries(temporaries)
{
    if (m_folderFd < 0)
        throw SafeWriteError(Step::Open, folder, errno);
}

FileSet::~FileSet()
{
    if (!m_committed)
        for (const auto& file : m_files)
            if (!file->m_temporaryName.empty())
                ::unlinkat(m_folderFd, file->m_temporaryName.c_str(), 0);
    m_files.clear();
    ::close(m_folderFd);
}

StagedFile& FileSet::Add(const std::string& name)
{
    static const interrupt_cleanup::HandlersInstalled handlers;
    const std::filesystem::path path = m_folder / name;
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        throw SafeWriteError(Step::Open, path, EINVAL);
    for (const auto& file : m_files)
        if (file->m_name == name)
            throw SafeWriteError(Step::Open, path, EEXIST);
    struct stat status {};
    CheckPlace(m_folderFd, path, name, status);

    // An unnamed file can only be given a name through /proc.
    static const bool canLinkUnnamed = ::access("/proc/self/fd", X_OK) == 0;
    if (canLinkUnnamed && m_temporaries == Temporaries::UnnamedWherePossible) {
        const int fd = ::openat(m_folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
            return *m_files.emplace_back(std::unique_ptr<StagedFile>(new StagedFile(fd, path, name, {}, -1)));
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            throw SafeWriteError(Step::Open, m_folder, errno);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = TemporaryName(name);
        // Registered before it exists, so that no moment is left in which a
        // signal would leave it behind.
        const int slot = interrupt_cleanup::RegisterForRemoval(m_folderFd, temporary);
        const int fd =
            ::openat(m_folderFd, temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return *m_files.emplace_back(
                std::unique_ptr<StagedFile>(new StagedFile(fd, path, name, std::move(temporary), slot)));
        const int error = errno;
        interrupt_cleanup::Unregister(slot);
        if (error != EEXIST)
            throw SafeWriteError(Step::Open, m_folder, error);
    }
    throw SafeWriteError(Step::Open, m_folder, EEXIST);
}

void FileSet::Commit()
{
    if (m_committed)
        return;
    // Each file is synced on a thread of its own, so that the set waits for
    // the slowest sync rather than for them all in turn; a failure is told
    // for the first file, in their order, that failed.
    std::vector<std::exception_ptr> failures(m_files.size());
    const auto sync = [this, &failures](std::size_t i) {
        try {
            StagedFile& file = *m_files[i];
            file.Flush();
            if (::fsync(file.m_fd) != 0)
                throw SafeWriteError(Step::Write, file.m_path, errno);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> others;
        for (std::size_t i = 1; i < m_files.size(); ++i) {
            try {
                others.emplace_back(sync, i);
            } catch (const std::system_error&) {
                sync(i);
            }
        }
        if (!m_files.empty())
            sync(0);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    Replace();
    m_committed = true;
}

void FileSet::Replace()
{
    const interrupt_cleanup::SignalsDeferred deferred;
    const FolderLock lock(m_folderFd);
    // A set a killed run left half exchanged is finished before this one
    // goes in, so that each set replaces a whole one.
    set_journal::Restore(m_folderFd, m_folder);
    std::vector<std::string> names{set_journal::kTemporaryStem};
    for (const auto& file : m_files)
        names.push_back(file->m_name);
    RemoveLeftovers(m_folderFd, names);

    // Looked at again under the lock: another process may have put anything
    // at a name since it was added.
    std::vector<bool> replacing;
    std::vector<set_journal::Entry> journal;
    for (const auto& file : m_files) {
        struct stat old {};
        replacing.push_back(CheckPlace(m_folderFd, file->m_path, file->m_name, old));
        journal.push_back({file->m_name, {}, {}, replacing.back() ? set_journal::FileStamp::Of(old) : set_journal::FileStamp{}});
        if (replacing.back() && TakeOwnerAndMode(file->m_fd, old) && ::fsync(file->m_fd) != 0)
            throw SafeWriteError(Step::Write, file->m_path, errno);
    }

    // Every file gets its temporary name before any target is touched.
    std::size_t named = 0;
    const auto removeTemporaries = [&] {
        for (std::size_t i = 0; i < named; ++i)
            ::unlinkat(m_folderFd, m_files[i]->m_temporaryName.c_str(), 0);
    };
    for (; named < m_files.size(); ++named) {
        StagedFile& file = *m_files[named];
        if (!file.m_temporaryName.empty())
            continue;
        const std::string procPath = "/proc/self/fd/" + std::to_string(file.m_fd);
        for (int attempt = 0; file.m_temporaryName.empty(); ++attempt) {
            std::string temporary = TemporaryName(file.m_name);
            if (::linkat(AT_FDCWD, procPath.c_str(), m_folderFd, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
                file.m_temporaryName = std::move(temporary);
            else if (errno != EEXIST || attempt == 100) {
                const int error = errno;
                removeTemporaries();
                throw SafeWriteError(Step::Write, file.m_path, error);
            }
        }
    }

    const bool journaled = m_files.size() > 1;
    if (journaled) {
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            struct stat status {};
            if (::fstat(m_files[i]->m_fd, &status) != 0) {
                const int error = errno;
                removeTemporaries();
                throw SafeWriteError(Step::Write, m_files[i]->m_path, error);
            }
            journal[i].temporary = m_files[i]->m_temporaryName;
            journal[i].newFile = set_journal::FileStamp::Of(status);
        }
        try {
            set_journal::Write(m_folderFd, m_folder, TemporaryName(set_journal::kTemporaryStem), journal);
        } catch (const SafeWriteError&) {
            removeTemporaries();
            throw;
        }
    }

    // Each new file changes place with the old one, so that a failure midway
    // can put the earlier ones back; where the filesystem cannot exchange,
    // a plain rename replaces.
    std::vector<bool> exchanged(m_files.size(), false);
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        StagedFile& file = *m_files[i];
        const char* temporary = file.m_temporaryName.c_str();
        const char* target = file.m_name.c_str();
        if (m_files.size() > 1)
            PauseBeforeExchange();
        int result = ::renameat2(m_folderFd, temporary, m_folderFd, target,
                                 replacing[i] ? RENAME_EXCHANGE : RENAME_NOREPLACE);
        // Removed meanwhile by someone who does not take the lock.
        if (result != 0 && errno == ENOENT && replacing[i]) {
            replacing[i] = false;
            result = ::renameat2(m_folderFd, temporary, m_folderFd, target, RENAME_NOREPLACE);
        }
        if (result != 0 && RenameUnsupported(errno))
            result = ::renameat(m_folderFd, temporary, m_folderFd, target);
        else if (result == 0)
            exchanged[i] = replacing[i];
        if (result == 0)
            continue;

        const int error = errno;
        for (std::size_t j = i; j-- > 0;) {
            StagedFile& done = *m_files[j];
            if (exchanged[j])
                ::renameat2(m_folderFd, done.m_temporaryName.c_str(), m_folderFd, done.m_name.c_str(),
                            RENAME_EXCHANGE);
            else if (!replacing[j])
                ::renameat(m_folderFd, done.m_name.c_str(), m_folderFd, done.m_temporaryName.c_str());
        }
        if (journaled) {
            ::fsync(m_folderFd);
            set_journal::Remove(m_folderFd);
        }
        for (const auto& each : m_files)
            ::unlinkat(m_folderFd, each->m_temporaryName.c_str(), 0);
        throw SafeWriteError(Step::Write, file.m_path, error);
    }
    // The exchanges reach the disk before the journal goes, so that no
    // crash leaves a mixed set without it.
    int syncError = 0;
    if (journaled) {
        if (::fsync(m_folderFd) != 0)
            syncError = errno;
        set_journal::Remove(m_folderFd);
    }
    // The temporary names now hold the replaced files, where there were any.
    // Each is held open while its name goes, so that freeing its blocks, which
    // may wait long for the journal, comes after the last name is gone.
    std::vector<int> replaced;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (!exchanged[i])
            continue;
        const char* temporary = m_files[i]->m_temporaryName.c_str();
        struct stat status {};
        if (::fstatat(m_folderFd, temporary, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            replaced.push_back(::openat(m_folderFd, temporary, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    }
    for (std::size_t i = 0; i < m_files.size(); ++i)
        if (exchanged[i])
            ::unlinkat(m_folderFd, m_files[i]->m_temporaryName.c_str(), 0);
    for (const auto& file : m_files) {
        interrupt_cleanup::Unregister(file->m_cleanupSlot);
        file->m_cleanupSlot = -1;
        file->m_temporaryName.clear();
    }
    if (::fsync(m_folderFd) != 0 && syncError == 0)
        syncError = errno;
    for (const int fd : replaced)
        if (fd >= 0)
            ::close(fd);
    if (syncError != 0)
        throw SafeWriteError(Step::Write, m_folder, syncError);
}

std::vector<std::string> RestoreInterruptedSet(const std::filesystem::path& folder, const std::vector<std::string>& names)
{
    const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        throw SafeWriteError(Step::Open, folder, errno);
    try {
        const interrupt_cleanup::SignalsDeferred deferred;
        const FolderLock lock(folderFd);
        std::vector<std::string> kept = set_journal::Restore(folderFd, folder);
        std::vector<std::string> leftovers{set_journal::kTemporaryStem};
        leftovers.insert(leftovers.end(), names.begin(), names.end());
        RemoveLeftovers(folderFd, leftovers);
        ::close(folderFd);
        return kept;
    } catch (...) {
        ::close(folderFd);
        throw;
    }
}

}  // namespace torv
