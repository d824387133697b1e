#pragma once

#include <optional>
#include <string>
#include <vector>

namespace torv {

// The command line of the batch command.
struct BatchOptions {
    std::string table;
    bool list = false;
    bool help = false;
    std::optional<std::string> target;  // COLS as given
    std::optional<std::string> mask;
    std::string value = "1.0";
    bool inverse = false;
    bool numbers = false;
    std::optional<std::string> outDir;
    double tolerance = 0.0;  // 0 <= T < 1; 0 gives the exact terms
    // Hidden --engine plain|fast: the plain stages, for comparing and measuring.
    bool plainEngine = false;
};

extern const char* const kUsage;

// Parses argv; on a usage error returns nothing and sets error.
std::optional<BatchOptions> ParseBatchOptions(const std::vector<std::string>& args, std::string& error);

// Turns COLS ("3,X5") into field tokens ("X3.;X5.;") for a table of
// columnCount columns; on a column outside 1..columnCount returns nothing
// and sets error.
std::optional<std::string> FieldTokens(const std::string& cols, int columnCount, std::string& error);

}  // namespace torv
