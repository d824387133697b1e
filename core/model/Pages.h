#pragma once

#include <cstddef>

namespace torv {

// The system's large page, and the size from which an array is worth one.
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Maps in the whole pages within [begin, begin + bytes) for writing, their
// contents kept, in one call rather than a fault for each page. Pages the
// system does not map here are mapped at their first touch, as before.
void MapForWriting(void* begin, std::size_t bytes);

// Gives the whole pages within [begin, begin + bytes) back to the system:
// they read as zeros when next touched. For memory about to be freed that
// should not stay resident meanwhile.
void GiveBackPages(void* begin, std::size_t bytes);

// A block of bytes of its own, aligned to a large page and on large pages
// where the system offers them: only for an array written in full, since a
// large page is resident whole once touched. Its end is not rounded up to
// a large page, so nothing beyond the array is made resident. Throws
// std::bad_alloc when there is no room.
void* MapLargeBlock(std::size_t bytes);
void UnmapLargeBlock(void* block, std::size_t bytes);

}  // namespace torv
