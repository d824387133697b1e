#include "FileLines.h"

#include <algorithm>
#include <cstring>

#include "Pages.h"

namespace torv {

namespace {

// A block from the large pages, whose faults cost about half as much a
// byte, once it would fill one: the reader writes it in full.
char* NewBlock(std::size_t bytes)
{
    if (bytes < kLargePage)
        return new char[bytes];
    void* block = MapLargeBlock(bytes);
    MapForWriting(block, bytes);
    return static_cast<char*>(block);
}

void DeleteBlock(char* block, std::size_t bytes)
{
    if (bytes < kLargePage)
        delete[] block;
    else if (block)
        UnmapLargeBlock(block, bytes);
}

}  // namespace

FileLines::~FileLines() { DeleteBlock(m_block, m_capacity); }

void FileLines::clear()
{
    DeleteBlock(m_block, m_capacity);
    m_block = nullptr;
    m_capacity = 0;
    m_ends = {};
}

char* FileLines::Reserve(std::size_t bytes, std::size_t kept)
{
    if (bytes <= m_capacity)
        return m_block;
    // At least twice as large, so that a text of unknown length, from a
    // pipe, is copied a few times only.
    const std::size_t capacity = std::max(bytes, 2 * m_capacity);
    char* block = NewBlock(capacity);
    if (kept > 0)
        std::memcpy(block, m_block, kept);
    DeleteBlock(m_block, m_capacity);
    m_block = block;
    m_capacity = capacity;
    return m_block;
}

void FileLines::push_back(std::string_view piece)
{
    const std::size_t end = Bytes() + piece.size();
    if (!piece.empty()) {
        Reserve(end, Bytes());
        std::memcpy(m_block + Bytes(), piece.data(), piece.size());
    }
    m_ends.push_back(end);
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
