#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace torv {

// Things other than a regular file that can stand where a result file
// goes, each made by Make at a path. A link's target lies outside the
// folder and must be left as it was.
struct NonRegularNode {
    std::string name;
    void (*make)(const std::filesystem::path& at, const std::filesystem::path& outside);
};
const std::vector<NonRegularNode>& NonRegularNodes();

// Keeps the process from writing a file, or a new file into a folder,
// while it lives: read-only for an ordinary user (a folder still listed
// and searched), immutable for root, whom no mode stops. Available() is
// false where the filesystem has no such attribute.
class UnwritableFile {
public:
    explicit UnwritableFile(std::filesystem::path path);
    ~UnwritableFile();
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;
    bool Available() const { return m_available; }

private:
    std::filesystem::path m_path;
    bool m_available = false;
    bool m_immutable = false;
};

// Sets or clears the append-only attribute: such a file can be written but
// not replaced. False where that is not possible (no root, no support).
bool SetAppendOnly(const std::filesystem::path& path, bool on);

}  // namespace torv
