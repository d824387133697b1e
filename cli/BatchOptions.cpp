#include "BatchOptions.h"

#include <charconv>

#include "FormatNumber.h"
#include "Tolerance.h"

namespace torv {

const char* const kUsage =
    "usage: torv TABLE --target COLS [--value TEXT] [--mask COLS] [--inverse] [--numbers] [--out DIR]\n"
    "                  [--tolerance T]\n"
    "       torv TABLE --list\n"
    "\n"
    "  TABLE          a text table of numbers (at most 10,000 rows of 200 numbers)\n"
    "  --target COLS  the target variable: a 1-based column number, \"3\" or \"X3\"\n"
    "  --value TEXT   the target value as typed in the form (default 1.0)\n"
    "  --mask COLS    comma-separated columns that take no part\n"
    "  --inverse      the inverse model: target rows are those whose target differs from the value\n"
    "  --numbers      list the covered rows of each term\n"
    "  --out DIR      write Torv.txt, ZnW.txt and RImp.txt to DIR instead of beside TABLE\n"
    "  --tolerance T  a term may keep inside up to the share T (0 <= T < 1) of the\n"
    "                 non-target rows; its conditions stop once it does (default 0)\n"
    "  --list         print the variables list of TABLE\n"
    "\n"
    "Result lines go to stdout; messages and the final status to stderr.\n"
    "Exit status: 0 done, 1 failed, 2 usage error.\n";

std::optional<BatchOptions> ParseBatchOptions(const std::vector<std::string>& args, std::string& error)
{
    BatchOptions options;
    bool haveTable = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto takeValue = [&](std::optional<std::string>& into) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::optional<std::string> value;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        } else if (arg == "--list") {
            options.list = true;
        } else if (arg == "--inverse") {
            options.inverse = true;
        } else if (arg == "--numbers") {
            options.numbers = true;
        } else if (arg == "--target") {
            if (!takeValue(options.target))
                return std::nullopt;
        } else if (arg == "--mask") {
            if (!takeValue(options.mask))
                return std::nullopt;
        } else if (arg == "--out") {
            if (!takeValue(options.outDir))
                return std::nullopt;
            if (options.outDir->empty()) {
                error = "--out needs a directory";
                return std::nullopt;
            }
        } else if (arg == "--engine") {
            if (!takeValue(value))
                return std::nullopt;
            if (*value != "plain" && *value != "fast") {
                error = "--engine takes plain or fast";
                return std::nullopt;
            }
            options.plainEngine = *value == "plain";
        } else if (arg == "--tolerance") {
            if (!takeValue(value))
                return std::nullopt;
            const char* end = value->data() + value->size();
            const auto [stop, failure] = std::from_chars(value->data(), end, options.tolerance);
            if (failure != std::errc() || stop != end || !(options.tolerance >= 0.0 && options.tolerance < kMaxTolerance)) {
                error = "--tolerance takes a number from 0 up to but not including 1";
                return std::nullopt;
            }
        } else if (arg == "--value") {
            if (!takeValue(value))
                return std::nullopt;
            options.value = *value;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return std::nullopt;
        } else if (!haveTable) {
            options.table = arg;
            haveTable = true;
        } else {
            error = "more than one TABLE: " + arg;
            return std::nullopt;
        }
    }
    if (!haveTable) {
        error = "no TABLE given";
        return std::nullopt;
    }
    if (options.list == options.target.has_value()) {
        error = options.list ? "--list takes no --target" : "--target or --list is needed";
        return std::nullopt;
    }
    return options;
}

std::optional<std::string> FieldTokens(const std::string& cols, int columnCount, std::string& error)
{
    std::string tokens;
    if (cols.empty())
        return tokens;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = std::min(cols.find(',', start), cols.size());
        std::string item = cols.substr(start, comma - start);
        if (!item.empty() && (item[0] == 'X' || item[0] == 'x'))
            item.erase(0, 1);
        const bool digitsOnly = !item.empty() && item.size() <= 9 && item.find_first_not_of("0123456789") == std::string::npos;
        const int column = digitsOnly ? std::stoi(item) : 0;
        if (column < 1 || column > columnCount) {
            error = "column \"" + cols.substr(start, comma - start) + "\" is not one of 1.." + std::to_string(columnCount);
            return std::nullopt;
        }
        // Appended piece by piece: g++ 12 gives a false -Wrestrict on "X" + text at -O2.
        tokens += 'X';
        tokens += FormatNumber(column, 32);
        tokens += ';';
        if (comma == cols.size())
            return tokens;
        start = comma + 1;
    }
}

}  // namespace torv
