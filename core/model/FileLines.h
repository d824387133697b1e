#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace torv {

// The pieces a table file's text is cut into, kept in blocks of the
// allocator's own heap rather than a string each: the reader reads the file
// straight into them, and once the pieces are freed the blocks are there
// for what the run allocates next, already mapped in.
class FileLines {
public:
    // Below the size from which the allocator maps a block of its own and
    // gives it back to the system when freed.
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 16;
    // The blocks whose pages stay resident when the pieces are freed: 2 MB.
    static constexpr std::size_t kBlocksKept = 32;

    std::size_t size() const { return m_pieces.size(); }
    bool empty() const { return m_pieces.empty(); }
    std::string_view operator[](std::size_t i) const { return m_pieces[i]; }
    std::string_view front() const { return m_pieces.front(); }
    std::string_view back() const { return m_pieces.back(); }
    // The bytes of all pieces.
    std::size_t Bytes() const { return m_bytes; }

    void clear();
    // A copy of piece after the last one (at most kBlockBytes).
    void push_back(std::string_view piece);

    // For the reader: a new block of kBlockBytes, mapped in, that starts
    // with a copy of carried (the start of a piece not yet ended).
    std::span<char> NewBlock(std::string_view carried);
    // A piece that lies in the last block.
    void AddPiece(std::string_view piece)
    {
        m_pieces.push_back(piece);
        m_bytes += piece.size();
    }

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_lastUsed = kBlockBytes;  // bytes push_back has filled in the last block
    std::vector<std::string_view> m_pieces;
    std::size_t m_bytes = 0;
};

bool operator==(const FileLines& a, const FileLines& b);

}  // namespace torv
