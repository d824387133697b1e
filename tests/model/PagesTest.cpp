#include <gtest/gtest.h>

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
    const struct {
        std::size_t from;
        std::size_t length;
    } ranges[] = {{0, 0}, {1, 10}, {0, bytes.size()}, {4095, 4098}, {100, 3 * 4096}};
    for (const auto& r : ranges) {
        MapForWriting(bytes.data() + r.from, r.length);
        EXPECT_EQ(bytes, before) << r.from << " + " << r.length;
    }
}

TEST(Pages, ALargeBlockIsAlignedAndWritableToItsLastByte)
{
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
