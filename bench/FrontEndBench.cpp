// The serial front end (working state, reading and parsing a table) beside
// a minimal reader of the same file that only cuts fields and converts them
// with std::from_chars, and beside the first, character-by-character
// reader. Run with --benchmark_repetitions=9 and compare the medians.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/model/TableReader.h"
#include "tests/support/PlainTableReader.h"

using namespace torv;

namespace {


std::string DecimalCell(std::mt19937& random)
{
    // Measurements as real tables hold them: a few significant digits, some
    // whole, some below one, now and then an exponent.
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> digits(0, 99999);
    switch (kind(random)) {
    case 0:
        return std::to_string(digits(random) % 2000);
    case 1:
        return "0.0" + std::to_string(digits(random));
    case 2:
        return std::to_string(digits(random) % 90 + 1) + "." + std::to_string(digits(random) % 9) + "e-3";
    default:
        return std::to_string(digits(random) % 300) + "." + std::to_string(digits(random) % 10000);
    }
}

std::string IntegerCell(std::mt19937& random) { return std::to_string(std::uniform_int_distribution<int>(-50, 200)(random)); }

// Four characters at most, so that 200 of them fit in a line of 999.
std::string ShortCell(std::mt19937& random)
{
    const int n = std::uniform_int_distribution<int>(0, 999)(random);
    return n < 500 ? std::to_string(n % 100) : "0." + std::to_string(n % 100);
}

enum CellKind { Decimal, Integer, Short };

std::string Cell(CellKind kind, std::mt19937& random)
{
    return kind == Decimal ? DecimalCell(random) : kind == Integer ? IntegerCell(random) : ShortCell(random);
}

const std::string& Table(int rows, int columns, CellKind kind)
{
    static std::vector<std::unique_ptr<std::string>> made;
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("torv-front-end-" + std::to_string(::getpid()) + "-" + std::to_string(rows) + "x" +
                               std::to_string(columns) + "-" + std::to_string(kind) + ".txt"))
                                 .string();
    for (const auto& known : made)
        if (*known == path)
            return *known;
    std::mt19937 random(rows * 7919 + columns);
    std::string bytes;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            bytes += Cell(kind, random);
            bytes += col + 1 < columns ? ' ' : '\n';
        }
    }
    std::ofstream(path, std::ios::binary) << bytes;
    made.push_back(std::make_unique<std::string>(path));
    return *made.back();
}

// What any reader of the file must do at least: read it, cut it at the
// separators and convert each field.
std::size_t MinimalRead(const std::string& path, std::vector<double>& cells)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::string text;
    char buffer[1 << 16];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    cells.clear();
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        if (*p == ' ' || *p == '\n' || *p == ',' || *p == ';' || *p == '\t') {
            ++p;
            continue;
        }
        double value = 0;
        const auto result = std::from_chars(p, end, value);
        cells.push_back(value);
        p = result.ptr == p ? p + 1 : result.ptr;
    }
    return cells.size();
}

void Args(benchmark::internal::Benchmark* bench)
{
    // Cells: 0 measurements with up to 8 digits, 1 small integers, 2 at most
    // four characters (the widest table whose lines are not cut).
    bench->ArgNames({"rows", "cols", "cells"});
    bench->Args({10000, 200, Short})->Args({10000, 31, Decimal})->Args({10000, 10, Integer})->Args({150, 5, Decimal});
    bench->Unit(benchmark::kMillisecond);
}

void MinimalFromChars(benchmark::State& state)
{
    const std::string& path = Table(state.range(0), state.range(1), static_cast<CellKind>(state.range(2)));
    std::vector<double> cells;
    for (auto _ : state) {
        cells = {};
        cells.reserve(static_cast<std::size_t>(state.range(0) * state.range(1)));
        benchmark::DoNotOptimize(MinimalRead(path, cells));
    }
}

// A fresh working state per table, as a process that opens one table has.
void FrontEnd(benchmark::State& state)
{
    const std::string& path = Table(state.range(0), state.range(1), static_cast<CellKind>(state.range(2)));
    for (auto _ : state) {
        const auto work = std::make_unique<WorkState>();
        ReadTableLines(*work, path, path);
        benchmark::DoNotOptimize(ParseTableLines(*work).listLines.size());
    }
}

// The same with one working state for all tables, as the window has: the
// cost of reading and parsing alone.
void FrontEndReused(benchmark::State& state)
{
    const std::string& path = Table(state.range(0), state.range(1), static_cast<CellKind>(state.range(2)));
    const auto work = std::make_unique<WorkState>();
    for (auto _ : state) {
        ReadTableLines(*work, path, path);
        benchmark::DoNotOptimize(ParseTableLines(*work).listLines.size());
    }
}

void FirstFrontEnd(benchmark::State& state)
{
    const std::string& path = Table(state.range(0), state.range(1), static_cast<CellKind>(state.range(2)));
    for (auto _ : state) {
        const auto work = std::make_unique<WorkState>();
        // The state as it was: its table filled with zeros when made.
        for (int row = 0; row < kMaxRows; ++row)
            std::fill(work->g_table[row].begin(), work->g_table[row].end(), 0.0);
        std::string reason;
        plain::ReadTableLines(*work, path, reason);
        benchmark::DoNotOptimize(plain::ParseTableLines(*work).listLines.size());
    }
}

BENCHMARK(MinimalFromChars)->Apply(Args);
BENCHMARK(FrontEnd)->Apply(Args);
BENCHMARK(FrontEndReused)->Apply(Args);
BENCHMARK(FirstFrontEnd)->Apply(Args);

}  // namespace

BENCHMARK_MAIN();
