#pragma once

#include <string>
#include <vector>

namespace torv {

// A table of the benchmark: a name and a deterministic generator.
struct BenchTable {
    std::string name;
    int rows;
    int cols;  // the last column is the target, 1 in about half the rows
    enum class Cells { Levels4, Levels1000, Reals4 } cells;
};

// One run of the benchmark: a table and the arguments after it.
struct BenchRun {
    std::string name;
    BenchTable table;
    std::vector<std::string> args;
};

std::vector<BenchRun> BenchRuns();

// The text of the table, the same on every call and every machine.
std::string GenerateTable(const BenchTable& table);

}  // namespace torv
