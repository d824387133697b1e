#include "SetJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "SafeWriteError.h"

namespace torv::set_journal {

namespace {

using Step = SafeWriteError::Step;

constexpr std::string_view kFirstLine = "torv-set 2\n";
constexpr std::string_view kLastLine = "end\n";
// Far more than any set lists; a larger file at the name is no journal.
constexpr off_t kMaxSize = 1 << 20;

std::string StampText(const FileStamp& stamp)
{
    return std::to_string(stamp.inode) + ' ' + std::to_string(stamp.size) + ' ' + std::to_string(stamp.modifiedNs);
}

// "NAMELENGTH TEMPORARYLENGTH NEW OLD\nNAMETEMPORARY\n", each file as
// "INODE SIZE MODIFIEDNS": the lengths keep any byte a name may hold.
std::string Text(const std::vector<Entry>& entries)
{
    std::string text(kFirstLine);
    for (const Entry& entry : entries) {
        text += std::to_string(entry.name.size()) + ' ' + std::to_string(entry.temporary.size()) + ' ' +
                StampText(entry.newFile) + ' ' + StampText(entry.oldFile) + '\n';
        text += entry.name + entry.temporary + '\n';
    }
    text += kLastLine;
    return text;
}

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    template <typename Number>
    bool ReadNumber(Number& number, char after)
    {
        const auto [end, error] = std::from_chars(m_text.data(), m_text.data() + m_text.size(), number);
        if (error != std::errc() || end == m_text.data() + m_text.size() || *end != after)
            return false;
        m_text.remove_prefix(static_cast<std::size_t>(end - m_text.data()) + 1);
        return true;
    }

    bool ReadBytes(std::string& bytes, std::size_t size)
    {
        if (size > m_text.size())
            return false;
        bytes = m_text.substr(0, size);
        m_text.remove_prefix(size);
        return true;
    }

    bool Take(std::string_view expected)
    {
        if (!m_text.starts_with(expected))
            return false;
        m_text.remove_prefix(expected.size());
        return true;
    }

    bool ReadStamp(FileStamp& stamp, char after)
    {
        return ReadNumber(stamp.inode, ' ') && ReadNumber(stamp.size, ' ') && ReadNumber(stamp.modifiedNs, after);
    }

    bool AtEnd() const { return m_text.empty(); }

private:
    std::string_view m_text;
};

std::optional<std::vector<Entry>> Parse(std::string_view text)
{
    Parser parser(text);
    if (!parser.Take(kFirstLine))
        return std::nullopt;
    std::vector<Entry> entries;
    while (!parser.Take(kLastLine)) {
        Entry entry;
        std::size_t nameSize = 0;
        std::size_t temporarySize = 0;
        if (!parser.ReadNumber(nameSize, ' ') || !parser.ReadNumber(temporarySize, ' ') ||
            !parser.ReadStamp(entry.newFile, ' ') || !parser.ReadStamp(entry.oldFile, '\n') ||
            !parser.ReadBytes(entry.name, nameSize) || !parser.ReadBytes(entry.temporary, temporarySize) ||
            !parser.Take("\n") || entry.name.empty() || entry.temporary.empty() || entry.newFile.inode == 0)
            return std::nullopt;
        entries.push_back(std::move(entry));
    }
    if (!parser.AtEnd())
        return std::nullopt;
    return entries;
}

// The journal's text; nothing when there is none. A file at the name that
// is no journal of ours (not a regular file, too large) reads as empty.
std::optional<std::string> ReadJournal(int folderFd)
{
    const int fd = ::openat(folderFd, kName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? std::nullopt : std::optional<std::string>(std::string());
    std::string text;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kMaxSize) {
        char buffer[4096];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                text.clear();
                break;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return text;
}

// What a name holds: inode 0 for nothing, a regular file, or inode kNoFile
// for anything else, which is neither file of an entry.
constexpr ino_t kNoFile = static_cast<ino_t>(-1);
FileStamp FileAt(int folderFd, const std::string& name)
{
    struct stat status {};
    if (::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return FileStamp{errno == ENOENT ? 0 : kNoFile};
    return S_ISREG(status.st_mode) ? FileStamp::Of(status) : FileStamp{kNoFile};
}

bool RenameUnsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// Gives name the file at temporary: exchanged with what name holds, or
// moved there when name holds nothing.
void MoveIn(int folderFd, const std::filesystem::path& folder, const std::string& temporary,
            const std::string& name, bool exchange)
{
    int result = ::renameat2(folderFd, temporary.c_str(), folderFd, name.c_str(),
                             exchange ? RENAME_EXCHANGE : RENAME_NOREPLACE);
    if (result != 0 && RenameUnsupported(errno))
        result = ::renameat(folderFd, temporary.c_str(), folderFd, name.c_str());
    if (result != 0)
        throw SafeWriteError(Step::Write, folder / name, errno);
}

void SyncFolder(int folderFd, const std::filesystem::path& folder)
{
    if (::fsync(folderFd) != 0)
        throw SafeWriteError(Step::Write, folder, errno);
}

}  // namespace

FileStamp FileStamp::Of(const struct stat& status)
{
    return {status.st_ino, status.st_size,
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

void Write(int folderFd, const std::filesystem::path& folder, const std::string& temporary,
           const std::vector<Entry>& entries)
{
    const std::string text = Text(entries);
    const int fd = ::openat(folderFd, temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw SafeWriteError(Step::Write, folder / kName, errno);
    std::size_t done = 0;
    int error = 0;
    while (done < text.size() && error == 0) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written > 0)
            done += static_cast<std::size_t>(written);
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    if (error == 0 && ::renameat(folderFd, temporary.c_str(), folderFd, kName) != 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(folderFd, temporary.c_str(), 0);
        throw SafeWriteError(Step::Write, folder / kName, error);
    }
    if (::fsync(folderFd) != 0) {
        error = errno;
        Remove(folderFd);
        throw SafeWriteError(Step::Write, folder, error);
    }
}

void Remove(int folderFd) { ::unlinkat(folderFd, kName, 0); }

std::vector<std::string> Restore(int folderFd, const std::filesystem::path& folder)
{
    const std::optional<std::string> text = ReadJournal(folderFd);
    if (!text)
        return {};
    // The journal is given its name only once it is whole and synced, so one
    // that does not read is none of ours: it names nothing to finish.
    const std::vector<Entry> entries = Parse(*text).value_or(std::vector<Entry>{});

    // A name is ours to change only while it holds a file of its entry
    // unchanged: an edit in place keeps the inode but not size and time.
    enum class State { Exchanged, Waiting, Changed };
    std::vector<State> states;
    bool finishable = true;
    for (const Entry& entry : entries) {
        const FileStamp named = FileAt(folderFd, entry.name);
        if (named == entry.newFile)
            states.push_back(State::Exchanged);
        else if (FileAt(folderFd, entry.temporary) == entry.newFile && (named == entry.oldFile || named.inode == 0))
            states.push_back(State::Waiting);
        else
            states.push_back(State::Changed);
        finishable = finishable && states.back() != State::Changed;
    }

    bool moved = false;
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (states[i] == State::Changed) {
            kept.push_back(entry.name);
        } else if (finishable && states[i] == State::Waiting) {
            MoveIn(folderFd, folder, entry.temporary, entry.name, FileAt(folderFd, entry.name).inode != 0);
            moved = true;
        } else if (!finishable && states[i] == State::Exchanged) {
            if (entry.oldFile.inode != 0 && FileAt(folderFd, entry.temporary).inode == entry.oldFile.inode)
                MoveIn(folderFd, folder, entry.temporary, entry.name, true);
            else if (entry.oldFile.inode == 0 && ::unlinkat(folderFd, entry.name.c_str(), 0) != 0)
                throw SafeWriteError(Step::Write, folder / entry.name, errno);
            moved = true;
        }
    }
    if (moved)
        SyncFolder(folderFd, folder);
    Remove(folderFd);
    // The hidden names now hold the files that lost their place, ours alone.
    for (const Entry& entry : entries) {
        const ino_t hidden = FileAt(folderFd, entry.temporary).inode;
        if (hidden != 0 && hidden != kNoFile && (hidden == entry.newFile.inode || hidden == entry.oldFile.inode))
            ::unlinkat(folderFd, entry.temporary.c_str(), 0);
    }
    SyncFolder(folderFd, folder);
    return kept;
}

}  // namespace torv::set_journal
