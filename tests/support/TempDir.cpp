/*
 * Gives a test its own scratch directory and reads back what was put on disk: the constructor
 * creates it, Write fills it, ReadBytes and FolderEntries inspect paths, and the destructor
 * deletes the tree.
 */
#include "TempDir.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <sstream>
#include <unistd.h>

namespace torv {

TempDir::TempDir()
{
    static std::atomic<int> counter{0};
    std::random_device random;
    // The process id keeps processes running at once apart and the counter the objects within one;
    // the random number guards against a reused process id, since create_directories accepts an
    // existing directory.
    m_path = std::filesystem::temp_directory_path() /
             ("torv-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(random()));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir()
{
    // The overloads taking an error code keep a failed cleanup from throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempDir::Write(const std::string& name, std::string_view bytes) const
{
    const std::filesystem::path path = m_path / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace torv
