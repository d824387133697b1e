#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torv {

// The command line of the batch command.
struct BatchOptions {
    std::string table;
    bool list = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> target;  // COLS as given
    std::optional<std::string> mask;
    std::string value = "1.0";
    bool inverse = false;
    bool numbers = false;
    std::optional<std::string> outDir;
    double tolerance = 0.0;  // 0 <= T < 1; 0 gives the exact terms
    // Hidden --engine plain|fast: the plain stages, for comparing and measuring.
    bool plainEngine = false;

    // --max-rows N: the most rows a table may have (the window keeps 10,000).
    int maxRows = 10000;

    // The first line of each table holds column names.
    bool header = false;
    std::optional<std::string> modelFile;    // --model: the run's model as JSON
    std::optional<std::string> testTable;    // --test: a table the model is evaluated on
    std::optional<std::string> reportFile;   // --report: the evaluation as JSON
    std::optional<long long> folds;          // --cv K; checked against the table's rows
    std::optional<std::uint64_t> seed;       // --seed S

    // One model per class: --all-values, its means and --tune.
    bool allValues = false;
    bool tune = false;
    bool nearest = false;                  // --nearest
    int minRank = 0;                       // --min-rank R
    double soft = 0.0;                     // --soft H
    bool confidence = false;               // --confidence
    int edit = 0;                          // --edit K
    bool boxes = false;                    // --boxes
    double boxPrune = 1.0 / 3.0;           // --box-prune S
    bool compact = false;                  // --compact

    // torv apply MODEL TABLE [--header] [--predictions FILE] [--report FILE]
    bool apply = false;
    std::string applyModel;
    std::optional<std::string> predictionsFile;
};

extern const char* const kUsage;

// Parses argv; on a usage error returns nothing and sets error.
std::optional<BatchOptions> ParseBatchOptions(const std::vector<std::string>& args, std::string& error);

// Why a target or mask item names no column. An unknown name is a fault of
// the input (exit 1), any other item a usage error (exit 2).
struct FieldError {
    std::string text;
    bool unknownName = false;
};

// Turns COLS ("3,X5", or with names "age,X5") into 0-based columns ({2, 4})
// of a table of columnCount columns. An item that is not a column number
// is looked up among names, the header's column names (empty without a
// header). On an item that names no column returns nothing and sets error.
std::optional<std::vector<int>> FieldColumns(const std::string& cols, int columnCount,
                                             const std::vector<std::string>& names, FieldError& error);

}  // namespace torv
