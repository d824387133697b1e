#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace torv {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

    // Writes bytes exactly as given and returns the file's path.
    std::filesystem::path Write(const std::string& name, std::string_view bytes) const;

private:
    std::filesystem::path m_path;
};

// The whole content of a file, byte for byte.
std::string ReadBytes(const std::filesystem::path& path);

// The names in a folder, sorted: what a run left there, hidden files included.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

}  // namespace torv
