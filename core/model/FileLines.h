#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace torv {

// The pieces a table file's text is cut into, kept in one block rather
// than a string each: piece i runs from the end of piece i - 1 to its own
// end. The reader fills the block straight from the file.
class FileLines {
public:
    FileLines() = default;
    ~FileLines();
    FileLines(const FileLines&) = delete;
    FileLines& operator=(const FileLines&) = delete;

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    std::string_view operator[](std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return {m_block + begin, m_ends[i] - begin};
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    // The bytes of all pieces.
    std::size_t Bytes() const { return m_ends.empty() ? 0 : m_ends.back(); }

    // No pieces, and the block given back to the system.
    void clear();
    // A piece after the last one.
    void push_back(std::string_view piece);

    // For the reader: the block holds at least this many bytes, those
    // before `kept` unchanged; the pieces stay.
    char* Reserve(std::size_t bytes, std::size_t kept);
    std::size_t Capacity() const { return m_capacity; }
    // Ends the next piece at this byte of the block.
    void EndPiece(std::size_t end) { m_ends.push_back(end); }

private:
    char* m_block = nullptr;
    std::size_t m_capacity = 0;
    std::vector<std::size_t> m_ends;
};

bool operator==(const FileLines& a, const FileLines& b);

}  // namespace torv
