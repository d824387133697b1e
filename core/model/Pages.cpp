/*
 * Wraps the system calls that populate, release and map memory by whole pages. The two advising
 * functions round a range inward and ignore a failure of the call. The block functions round the
 * size up instead, and unmapping must be given the same byte count as mapping, since the length is
 * worked out again from it.
 */
#include "Pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace torv {

namespace {

std::uintptr_t PageSize()
{
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

std::size_t WholePages(std::size_t bytes) { return (bytes + PageSize() - 1) / PageSize() * PageSize(); }

// The whole pages inside [begin, begin + bytes): advice on a page only partly
// inside would reach bytes that are not the caller's.
struct PageRange {
    std::uintptr_t from;
    std::uintptr_t to;
};

PageRange PagesInside(void* begin, std::size_t bytes)
{
    const std::uintptr_t page = PageSize();
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    // With 4096-byte pages, 10000 bytes at address 4100 give 8192 to 12288, a single page.
    return {(start + page - 1) / page * page, (start + bytes) / page * page};
}

}  // namespace

void MapForWriting(void* begin, std::size_t bytes)
{
    const auto [from, to] = PagesInside(begin, bytes);
#ifdef MADV_POPULATE_WRITE
    // A range lying within one page can give from above to, and the unsigned length would then
    // wrap round.
    if (from < to)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)to;
#endif
}

void GiveBackPages(void* begin, std::size_t bytes)
{
    const auto [from, to] = PagesInside(begin, bytes);
    if (from < to)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

void* MapLargeBlock(std::size_t bytes)
{
    // Mapped a large page longer, then cut to the aligned part.
    const std::size_t length = WholePages(bytes);
    void* mapped = ::mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // The first aligned address lies less than a large page after start, so length bytes still fit
    // behind it.
    const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const std::uintptr_t end = start + length + kLargePage; end > aligned + length)
        ::munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void UnmapLargeBlock(void* block, std::size_t bytes) { ::munmap(block, WholePages(bytes)); }

}  // namespace torv
