#include "BenchTables.h"

#include <cstdint>
#include <cstdio>

namespace torv {

namespace {

// splitmix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }

private:
    std::uint64_t m_state;
};

}  // namespace

std::vector<BenchRun> BenchRuns()
{
    const BenchTable levels4{"levels4", 10000, 200, BenchTable::Cells::Levels4};
    const BenchTable levels1000{"levels1000", 10000, 200, BenchTable::Cells::Levels1000};
    const BenchTable reals{"reals", 10000, 20, BenchTable::Cells::Reals4};
    const std::vector<std::string> wide{"--target", "200"};
    const std::vector<std::string> narrow{"--target", "20"};
    const auto with = [](std::vector<std::string> args, const char* flag) {
        args.push_back(flag);
        return args;
    };
    return {
        {"levels4", levels4, wide},
        {"levels1000", levels1000, wide},
        {"reals", reals, narrow},
        {"levels4-inverse", levels4, with(wide, "--inverse")},
        {"levels1000-inverse", levels1000, with(wide, "--inverse")},
        {"reals-inverse", reals, with(narrow, "--inverse")},
        {"reals-numbers", reals, with(narrow, "--numbers")},
    };
}

std::string GenerateTable(const BenchTable& table)
{
    Random random(static_cast<std::uint64_t>(table.cells) * 1000003 + table.rows * 211 + table.cols);
    std::string text;
    char cell[32];
    for (int row = 0; row < table.rows; ++row) {
        for (int col = 0; col + 1 < table.cols; ++col) {
            switch (table.cells) {
            case BenchTable::Cells::Levels4:
                std::snprintf(cell, sizeof cell, "%d ", random.Below(4));
                break;
            case BenchTable::Cells::Levels1000:
                std::snprintf(cell, sizeof cell, "%d ", random.Below(1000));
                break;
            case BenchTable::Cells::Reals4:
                std::snprintf(cell, sizeof cell, "%d.%04d ", random.Below(100), random.Below(10000));
                break;
            }
            text += cell;
        }
        text += random.Below(2) ? "1\n" : "0\n";
    }
    return text;
}

}  // namespace torv
