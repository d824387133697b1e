#pragma once

#include <string>
#include <vector>

namespace torv {

// A table of the benchmark: a name and a deterministic generator. The last
// column is the target unless a run says otherwise.
struct BenchTable {
    enum class Shape {
        // Ordinary tables: random cells, the target 1 in about half the rows.
        Levels4,
        Levels1000,
        Reals4,
        // Reals with 4 decimals, the target 1 where X1 < 90, nine rows in ten.
        Reals4Threshold,
        // Shapes that cost the search most.
        OneRowPerPass,      // every pass of a term excludes one row
        EqualTargets,       // 9,999 equal target rows and one non-target row
        Staircase,          // the covers rise one by one in search order
        OneNonTarget,       // one non-target row among 10,000 distinct ones
        Twins,              // every target row beside a non-target twin
        Collisions,         // few distinct rows: nearly every target row collides
        NearlyAllTargets,   // ten non-target rows
        FewValues,          // two values per column, some equal rows
        DuplicateTerms,     // ten patterns of rows: many equal terms
        LongTerms,          // a pass per row over 199 columns
        LongTermsHalf,      // the same with every second row a target row
        WideDifferences,    // the same with 33 cells per non-target row
        SparseRandom,       // all-zero target rows, others 13 % random cells
        RandomDifferences,  // long terms with 50 random cells per non-target row
        DenseDifferences,   // the same with 100 random cells, too many for lists of differences
        TwinRows,           // groups of four: a target row, its twin one column off, two fresh rows
        TwinRowsAnyColumn,  // the same with the twin's column chosen per group
        TwinRowsFewValues,  // the same with ten values per column
        // Something to learn: three classes told by motifs in the middle of
        // 180 columns of four letters, 19 columns of noise, 5 % of the
        // classes wrong.
        Motifs,
        // A real data set of the project's examples/ folder.
        Example,
        // Added last, so that the shapes before keep their seeds.
        TwoClassDifferences,    // random-differences, every second target row with X1 = 1
        EightClassDifferences,  // the same, the target rows in eight classes by X1..X3 of 0 or 1
    };
    std::string name;
    int rows;
    int cols;
    Shape shape;
    std::string file;  // an Example's file name in examples/
};

// One run of the benchmark: a table and the arguments after it.
struct BenchRun {
    std::string name;
    BenchTable table;
    std::vector<std::string> args;
};

std::vector<BenchRun> BenchRuns();

// The text of the table, the same on every call and every machine; an
// Example is read from exampleDir.
std::string GenerateTable(const BenchTable& table, const std::string& exampleDir);

}  // namespace torv
