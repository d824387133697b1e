/*
 * Checks the helpers that map, give back and release memory in whole pages. The tests fill a
 * buffer or block with known bytes, call a helper on ranges that start and end on and off page
 * borders, and compare the bytes afterwards. Large blocks are also checked for alignment, and are
 * released with the size they were mapped with.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "core/model/Pages.h"

namespace torv {

namespace {

// Mapping in pages must never change what they hold, whatever the range
// and wherever it lies.
TEST(Pages, MappingForWritingKeepsEveryByte)
{
    std::vector<unsigned char> bytes(5 * 4096 + 123);
    std::iota(bytes.begin(), bytes.end(), static_cast<unsigned char>(7));
    const std::vector<unsigned char> before = bytes;
    // With pages of 4096 bytes, 4095 + 4098 ends at 8193 and so touches three pages, two of them
    // by one byte.
    const struct {
        std::size_t from;
        std::size_t length;
    } ranges[] = {{0, 0}, {1, 10}, {0, bytes.size()}, {4095, 4098}, {100, 3 * 4096}};
    for (const auto& r : ranges) {
        MapForWriting(bytes.data() + r.from, r.length);
        EXPECT_EQ(bytes, before) << r.from << " + " << r.length;
    }
}

// Giving pages back clears only the whole pages inside the range: a byte of
// a page the range only reaches into keeps its value.
TEST(Pages, GivingBackClearsOnlyTheWholePagesInside)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const struct {
        std::size_t from;
        std::size_t length;
    } ranges[] = {{0, 0}, {1, 10}, {0, 3 * page}, {page - 1, 2 * page + 2}, {100, 3 * page}, {2 * page, page - 1}};
    auto* block = static_cast<unsigned char*>(MapLargeBlock(kLargePage));
    for (const auto& r : ranges) {
        // Filled anew for each range, since the one before may have left zeros.
        std::fill(block, block + 8 * page, static_cast<unsigned char>(9));
        GiveBackPages(block + r.from, r.length);
        // The start is rounded up and the end down to a page border. For page - 1 with length 2 *
        // page + 2 they become page and 3 * page: two pages are cleared, and the single bytes on
        // either side keep their 9.
        const std::size_t firstWhole = (r.from + page - 1) / page * page;
        const std::size_t endWhole = (r.from + r.length) / page * page;
        for (std::size_t at = 0; at < 8 * page; ++at) {
            const bool cleared = firstWhole < endWhole && at >= firstWhole && at < endWhole;
            ASSERT_EQ(block[at], cleared ? 0 : 9) << r.from << " + " << r.length << " at " << at;
        }
    }
    UnmapLargeBlock(block, kLargePage);
}

TEST(Pages, ALargeBlockIsAlignedAndWritableToItsLastByte)
{
    // Sizes that are no multiple of the large page show that the block reaches its last byte.
    for (const std::size_t size : {kLargePage, kLargePage + 1, 3 * kLargePage + 4095, 5 * kLargePage - 8}) {
        auto* block = static_cast<unsigned char*>(MapLargeBlock(size));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargePage, 0u) << size;
        MapForWriting(block, size);
        block[0] = 1;
        block[size - 1] = 2;
        EXPECT_EQ(block[0] + block[size - 1], 3) << size;
        UnmapLargeBlock(block, size);
    }
}

}  // namespace

}  // namespace torv
