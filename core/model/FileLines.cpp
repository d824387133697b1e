#include "FileLines.h"

#include <cstring>

#include "Pages.h"

namespace torv {

void FileLines::clear()
{
    // The first blocks stay mapped in, for the next allocations of the run
    // (the index's scratch, which freed at the top of the heap would be
    // given back and faulted in again for every block of columns); the
    // pages of the others go back now, or they would stay resident beside
    // the index and the search.
    for (std::size_t i = kBlocksKept; i < m_blocks.size(); ++i)
        GiveBackPages(m_blocks[i].get(), kBlockBytes);
    // Their room freed as well, not kept for another table.
    m_pieces = decltype(m_pieces)();
    m_blocks = decltype(m_blocks)();
    m_lastUsed = kBlockBytes;
    m_bytes = 0;
}

void FileLines::push_back(std::string_view piece)
{
    if (kBlockBytes - m_lastUsed < piece.size()) {
        NewBlock({});
        m_lastUsed = 0;
    }
    char* const at = m_blocks.back().get() + m_lastUsed;
    if (!piece.empty())
        std::memcpy(at, piece.data(), piece.size());
    m_lastUsed += piece.size();
    AddPiece({at, piece.size()});
}

std::span<char> FileLines::NewBlock(std::string_view carried)
{
    char* const block = m_blocks.emplace_back(std::make_unique_for_overwrite<char[]>(kBlockBytes)).get();
    // One call maps in the block's pages: a fault for each costs more (a 7.8 MB file 5.9 -> 5.0 ms).
    MapForWriting(block, kBlockBytes);
    if (!carried.empty())
        std::memcpy(block, carried.data(), carried.size());
    m_lastUsed = kBlockBytes;
    return {block, kBlockBytes};
}

bool operator==(const FileLines& a, const FileLines& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

}  // namespace torv
