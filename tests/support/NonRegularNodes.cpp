/*
 * Sets up filesystem conditions that a write of result files may meet: nodes that are not regular
 * files, and files or folders that refuse writing. NonRegularNodes hands out a table of makers,
 * while SetAppendOnly and, under root, UnwritableFile go through SetAttribute to change inode
 * flags. An UnwritableFile undoes its change when destroyed, so it must go before its path is
 * removed.
 */
#include "NonRegularNodes.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace torv {

namespace fs = std::filesystem;

namespace {

bool SetAttribute(const fs::path& path, int attribute, bool on)
{
    // O_NOFOLLOW refuses a link at the end of the path, so the flag cannot land on the link's
    // target.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Starts from the flags just read, so the inode's other attributes survive the write-back.
    flags = on ? flags | attribute : flags & ~attribute;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

}  // namespace

const std::vector<NonRegularNode>& NonRegularNodes()
{
    static const std::vector<NonRegularNode> nodes = {
        {"LinkToAFile",
         [](const fs::path& at, const fs::path& outside) {
             std::ofstream(outside / "precious.txt") << "precious";
             fs::create_symlink(outside / "precious.txt", at);
         }},
        {"DanglingLink", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside / "nowhere/z", at); }},
        {"LinkToADevice", [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/null", at); }},
        {"Fifo", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0644); }},
        {"Directory", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
    };
    return nodes;
}

UnwritableFile::UnwritableFile(fs::path path) : m_path(std::move(path))
{
    if (::geteuid() == 0) {
        m_immutable = SetAttribute(m_path, FS_IMMUTABLE_FL, true);
        m_available = m_immutable;
    } else {
        const fs::perms read = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        // Replaces the whole mode: 0444 for a file, 0544 for a folder.
        fs::permissions(m_path, fs::is_directory(m_path) ? read | fs::perms::owner_exec : read);
        m_available = true;
    }
}

UnwritableFile::~UnwritableFile()
{
    if (m_immutable)
        SetAttribute(m_path, FS_IMMUTABLE_FL, false);
    else if (m_available)
        fs::permissions(m_path, fs::perms::owner_write, fs::perm_options::add);
}

bool SetAppendOnly(const fs::path& path, bool on) { return SetAttribute(path, FS_APPEND_FL, on); }

}  // namespace torv
