/*
 * Turns the command line into checked BatchOptions, and column lists into indices. CLI11 only
 * sorts the arguments: options with a value arrive as text, and ParseBatchOptions converts them
 * and checks their ranges after the parse, so that the wording of those errors stays here. It then
 * splits into the apply form, which returns early, and the plain form, which also goes through
 * ConflictingOption. FieldColumns is a separate step because it needs the column count and header
 * names of a table. Failures leave as an empty result with error set.
 */
#include "BatchOptions.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include <CLI/CLI.hpp>

#include "core/model/Capacity.h"
#include "core/model/FormatNumber.h"
#include "core/model/Tolerance.h"

namespace torv {

// Written by hand and not derived from the options registered in ParseBatchOptions, so a change to
// an option or a default has to be made in both places. --engine is left out, being a hidden
// option.
const char* const kUsage =
    "Usage: torv TABLE --target COLS [--value TEXT] [--mask COLS] [--inverse] [--numbers] [--out DIR]\n"
    "   or: torv TABLE --target COLS ... [--tolerance T] [--header] [--max-rows N] [--model FILE] [--test TABLE2 [--report FILE]]\n"
    "   or: torv TABLE --target COLS ... --all-values [--tune] [--nearest] [--min-rank R] [--soft H] [--edit K]\n"
    "                [--confidence] [--boxes [--box-prune S]] [--compact]\n"
    "   or: torv TABLE --target COLS ... --cv K [--seed S] [--report FILE]\n"
    "   or: torv TABLE --list [--header]\n"
    "   or: torv apply MODEL TABLE [--header] [--max-rows N] [--predictions FILE] [--report FILE]\n"
    "   or: torv --help | --version\n"
    "\n"
    "Options:\n"
    "  TABLE          a text table of numbers (at most 10,000 rows, or those of --max-rows, of 200 numbers)\n"
    "  --target COLS  the target variable: a 1-based column number, \"3\" or \"X3\", or with --header its name\n"
    "  --value TEXT   the target value as typed in the form (default 1.0)\n"
    "  --mask COLS    comma-separated columns (numbers, or with --header names) that take no part\n"
    "  --inverse      the inverse model: target rows are those whose target differs from the value\n"
    "  --numbers      list the covered rows of each term\n"
    "  --out DIR      write Torv.txt, ZnW.txt and RImp.txt to DIR instead of beside TABLE\n"
    "  --tolerance T  a term may keep inside up to the share T (0 <= T < 1) of the\n"
    "                 non-target rows; its conditions stop once it does (default 0)\n"
    "  --all-values   also build one model per value of the target column; --model,\n"
    "                 --test, --cv and apply then predict the class of each row\n"
    "  --nearest      a row no term covers goes to the class of the nearest term\n"
    "                 (default: the class with most training rows)\n"
    "  --min-rank R   terms covering fewer than R rows take no part in predictions\n"
    "  --soft H       every term votes, weighted by exp(-distance / H) (H > 0)\n"
    "  --confidence   a term votes with its rank times the lower 95% bound of its precision\n"
    "  --edit K       leave out training rows whose K nearest rows mostly hold another class\n"
    "  --boxes        class terms grown as boxes over several columns, pruned on held-out rows\n"
    "  --box-prune S  the share of rows held out to prune each box (0 <= S < 1, default 1/3; 0: no pruning)\n"
    "  --compact      keep only the class terms the prediction of the training rows needs\n"
    "  --tune         choose the tolerance and the means above by an inner\n"
    "                 cross-validation on the training rows\n"
    "  --list         print the variables list of TABLE\n"
    "  --header       the first line of each table holds column names, not numbers\n"
    "  --max-rows N   read up to N rows of each table (default 10,000, at most 1,000,000)\n"
    "  --model FILE   also write the model of the run as JSON\n"
    "  --test TABLE2  evaluate the model on TABLE2, which has the columns of TABLE\n"
    "  --cv K         stratified K-fold cross-validation instead of a run; writes no result files\n"
    "  --seed S       the seed of the folds (default 1), a whole number\n"
    "  --report FILE  write the evaluation (of --test, --cv or apply) as JSON\n"
    "  -h, --help     print this help\n"
    "  --version      print the version of torv\n"
    "\n"
    "  apply          evaluate the terms of MODEL (a file of --model) on TABLE\n"
    "  --predictions FILE  write one CSV line per row: row,terms,predicted,actual\n"
    "                      (row,predicted,actual for a model of --all-values)\n"
    "\n"
    "  --             what follows is TABLE (or MODEL and TABLE), even where it starts with -\n"
    "\n"
    "Result lines and evaluations go to stdout; messages and the final status to stderr.\n"
    "Exit status: 0 done, 1 failed, 2 usage error.\n";

namespace {

// A value given as a separate argument; the last of repeated options counts.
CLI::Option* AddText(CLI::App& app, const std::string& name, std::optional<std::string>& into)
{
    // The callback keeps a reference to into, which must therefore live until the parse is over.
    // An optional still empty afterwards means the option was not given, which differs from one
    // given as empty text. A name without dashes, such as TABLE, registers a positional argument
    // the same way.
    return app
        .add_option_function<std::string>(
            name, [&into](const std::string& value) { into = value; }, "")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// A whole number without sign, or beyond the range of T.
template <typename T>
struct Whole {
    // Stays 0 when beyond is set, because from_chars leaves its target alone on overflow; look at
    // beyond before using it.
    T value{};
    bool beyond = false;
};

template <typename T>
std::optional<Whole<T>> WholeNumber(const std::string& text)
{
    // The digits are checked first because from_chars would accept a minus for a signed type and
    // would stop quietly at the first other character. "-1", "+1", "1.5" and "" all give nothing
    // here, so overflow is the one failure left for from_chars: "3000000000" as a 32-bit int comes
    // back with beyond set.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    Whole<T> number;
    number.beyond = std::from_chars(text.data(), text.data() + text.size(), number.value).ec == std::errc::result_out_of_range;
    return number;
}

// "--target: 1 required TEXT missing" names the option before its colon.
std::string MissingValue(const CLI::ArgumentMismatch& mismatch)
{
    // Without a colon find gives npos and the whole text is kept.
    const std::string text = mismatch.what();
    return text.substr(0, text.find(':')) + " needs a value";
}

// The first argument that no option took: an option the command does not
// have, or a second table. CLI11 keeps the "--" that ends the options among
// them.
bool Extras(std::vector<std::string> extras, std::string& error)
{
    const auto endOfOptions = std::find(extras.begin(), extras.end(), "--");
    // Worked out before the erase below, which invalidates the iterator. If "--" comes first among
    // the extras, what follows it is a table even with a leading dash: "--", "-x" is reported as a
    // second TABLE, while "-x", "--" is an unknown option.
    const bool afterEnd = endOfOptions == extras.begin();
    if (endOfOptions != extras.end())
        extras.erase(endOfOptions);
    if (extras.empty())
        return false;
    const std::string& arg = extras.front();
    // A lone "-" is too short to be an option and counts as a table.
    error = !afterEnd && arg.size() > 1 && arg[0] == '-' ? "unknown option " + arg : "more than one TABLE: " + arg;
    return true;
}

// Returns the message for the first conflict found, or nothing. The order of the checks decides
// which one the user sees when several apply.
std::optional<std::string> ConflictingOption(const BatchOptions& o)
{
    // With several of these beside --list, the earliest in this array is named: --list --test T
    // --model M complains about --model.
    const std::pair<const char*, bool> evaluations[] = {
        {"--model", o.modelFile.has_value()}, {"--test", o.testTable.has_value()}, {"--cv", o.folds.has_value()},
        {"--report", o.reportFile.has_value()}, {"--seed", o.seed.has_value()}};
    if (o.list)
        for (const auto& [name, given] : evaluations)
            if (given)
                return std::string("--list takes no ") + name;
    if (o.folds) {
        if (o.testTable)
            return "--cv takes no --test";
        if (o.modelFile)
            return "--cv writes no model: it takes no --model";
        if (o.outDir)
            return "--cv writes no result files: it takes no --out";
    }
    // The numeric options count as given when they are above their default of 0, so --min-rank 0
    // passes without --all-values. --box-prune needs no entry: parsing already ties it to --boxes,
    // which is in the array.
    const std::pair<const char*, bool> classMeans[] = {{"--tune", o.tune},
                                                       {"--nearest", o.nearest},
                                                       {"--min-rank", o.minRank > 0},
                                                       {"--soft", o.soft > 0.0},
                                                       {"--confidence", o.confidence},
                                                       {"--edit", o.edit > 0},
                                                       {"--boxes", o.boxes},
                                                       {"--compact", o.compact}};
    if (!o.allValues)
        for (const auto& [name, given] : classMeans)
            if (given)
                return std::string(name) + " needs --all-values";
    if (o.allValues && o.inverse)
        return "--all-values builds a model per value: it takes no --inverse";
    if (o.allValues && o.list)
        return "--list takes no --all-values";
    if (o.seed && !o.folds)
        return "--seed needs --cv";
    // The apply form returns before these checks, so its --report is not held to this rule.
    if (o.reportFile && !o.testTable && !o.folds)
        return "--report needs --test or --cv";
    return std::nullopt;
}

}  // namespace

// Each path that returns nothing sets error first. The numeric checks run before the choice
// between apply and the plain form, so they hold for both.
std::optional<BatchOptions> ParseBatchOptions(const std::vector<std::string>& args, std::string& error)
{
    BatchOptions options;
    std::optional<std::string> table;
    std::optional<std::string> value;
    std::optional<std::string> engine;

    CLI::App app("torv", "torv");
    // Called without arguments this removes CLI11's built-in help, which would end the parse with
    // an exception; -h then becomes an ordinary flag that the caller acts on.
    app.set_help_flag();
    // Unknown arguments are gathered in remaining() instead of throwing, and Extras words the
    // message for them.
    app.allow_extras();
    app.add_flag("-h,--help", options.help);
    app.add_flag("--version", options.version);
    app.add_flag("--list", options.list);
    app.add_flag("--inverse", options.inverse);
    app.add_flag("--numbers", options.numbers);
    app.add_flag("--header", options.header);
    AddText(app, "--target", options.target);
    AddText(app, "--mask", options.mask);
    AddText(app, "--value", value);
    AddText(app, "--out", options.outDir);
    AddText(app, "--engine", engine);
    app.add_flag("--all-values", options.allValues);
    app.add_flag("--tune", options.tune);
    app.add_flag("--nearest", options.nearest);
    app.add_flag("--confidence", options.confidence);
    // Held as text and not as numbers so that a malformed number gets the message written below,
    // not one from CLI11.
    std::optional<std::string> minRank;
    std::optional<std::string> soft;
    std::optional<std::string> editNeighbours;
    AddText(app, "--min-rank", minRank);
    AddText(app, "--soft", soft);
    AddText(app, "--edit", editNeighbours);
    app.add_flag("--boxes", options.boxes);
    app.add_flag("--compact", options.compact);
    std::optional<std::string> boxPrune;
    AddText(app, "--box-prune", boxPrune);
    std::optional<std::string> tolerance;
    AddText(app, "--tolerance", tolerance);
    std::optional<std::string> maxRows;
    AddText(app, "--max-rows", maxRows);
    AddText(app, "--model", options.modelFile);
    AddText(app, "--test", options.testTable);
    AddText(app, "--report", options.reportFile);
    std::optional<std::string> folds;
    std::optional<std::string> seed;
    AddText(app, "--cv", folds);
    AddText(app, "--seed", seed);
    AddText(app, "TABLE", table);

    std::optional<std::string> applyModel;
    std::optional<std::string> applyTable;
    // The subcommand has its own option set but fills the same variables for --header, --max-rows
    // and --report, so one check serves both forms. An option registered only on app is not known
    // after the word apply unless it is added here as well.
    CLI::App* apply = app.add_subcommand("apply");
    apply->set_help_flag();
    apply->allow_extras();
    apply->add_flag("-h,--help", options.help);
    apply->add_flag("--header", options.header);
    AddText(*apply, "--max-rows", maxRows);
    AddText(*apply, "--predictions", options.predictionsFile);
    AddText(*apply, "--report", options.reportFile);
    AddText(*apply, "MODEL", applyModel);
    AddText(*apply, "TABLE", applyTable);

    // CLI11 takes a vector of arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // ArgumentMismatch derives from ParseError, so its handler has to come first or it would never
    // be reached.
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& mismatch) {
        error = MissingValue(mismatch);
        return std::nullopt;
    } catch (const CLI::ParseError& failure) {
        error = failure.what();
        return std::nullopt;
    }
    // Returns before anything required is checked, so that torv --help works without a TABLE. The
    // other fields are then unchecked, and the caller must look at help and version first.
    if (options.help || options.version)
        return options;
    if (Extras(app.remaining(), error) || Extras(apply->remaining(), error))
        return std::nullopt;

    // Without --value the default "1.0" of BatchOptions stays.
    if (value)
        options.value = *value;
    // An empty text is a given option and would otherwise pass as a directory name.
    if (options.outDir && options.outDir->empty()) {
        error = "--out needs a directory";
        return std::nullopt;
    }
    if (engine) {
        if (*engine != "plain" && *engine != "fast") {
            error = "--engine takes plain or fast";
            return std::nullopt;
        }
        options.plainEngine = *engine == "plain";
    }

    if (tolerance) {
        const char* end = tolerance->data() + tolerance->size();
        // from_chars ignores the locale, so the decimal point is a dot everywhere. It stops at the
        // first character it cannot use, which is why stop must equal end: "0.1x" is refused.
        const auto [stop, failure] = std::from_chars(tolerance->data(), end, options.tolerance);
        // The range is written as a negated "inside" test because from_chars also reads "nan":
        // each comparison with NaN is false, so the negation refuses it.
        if (failure != std::errc() || stop != end || !(options.tolerance >= 0.0 && options.tolerance < kMaxTolerance)) {
            error = "--tolerance takes a number from 0 up to but not including 1";
            return std::nullopt;
        }
    }
    if (maxRows) {
        const auto number = WholeNumber<int>(*maxRows);
        // Overflow is tested apart from the range, although the untouched value 0 would also fall
        // below 1.
        if (!number || number->beyond || number->value < 1 || number->value > kRowLimit) {
            error = "--max-rows takes a whole number N from 1 to " + std::to_string(kRowLimit);
            return std::nullopt;
        }
        options.maxRows = number->value;
    }
    if (minRank) {
        const auto number = WholeNumber<int>(*minRank);
        // Zero is accepted here and equals the default.
        if (!number || number->beyond) {
            error = "--min-rank takes a whole number R";
            return std::nullopt;
        }
        options.minRank = number->value;
    }
    if (editNeighbours) {
        const auto number = WholeNumber<int>(*editNeighbours);
        // Zero is refused because in BatchOptions it stands for an --edit that was not given.
        if (!number || number->beyond || number->value < 1) {
            error = "--edit takes a whole number K from 1 on";
            return std::nullopt;
        }
        options.edit = number->value;
    }
    if (boxPrune) {
        const char* end = boxPrune->data() + boxPrune->size();
        const auto [stop, failure] = std::from_chars(boxPrune->data(), end, options.boxPrune);
        // The parse is over, so --boxes is known wherever it stood: --box-prune 0.2 --boxes is as
        // good as the reverse order.
        if (failure != std::errc() || stop != end || !(options.boxPrune >= 0.0 && options.boxPrune < 1.0) ||
            !options.boxes) {
            error = "--box-prune takes a number from 0 up to but not including 1, with --boxes";
            return std::nullopt;
        }
    }
    if (soft) {
        const char* end = soft->data() + soft->size();
        const auto [stop, failure] = std::from_chars(soft->data(), end, options.soft);
        // The upper bound also keeps out "inf", which from_chars reads as a number; NaN fails both
        // comparisons.
        if (failure != std::errc() || stop != end || !(options.soft > 0.0 && options.soft < 1e300)) {
            error = "--soft takes a number above 0";
            return std::nullopt;
        }
    }
    if (folds) {
        // Only a text that is not a whole number fails here. Too large a count is kept as the
        // largest long long, so that the later check against the table's rows refuses it.
        const auto count = WholeNumber<long long>(*folds);
        if (!count) {
            error = "--cv takes a whole number K";
            return std::nullopt;
        }
        // A count beyond the range is beyond every table too.
        options.folds = count->beyond ? std::numeric_limits<long long>::max() : count->value;
    }
    if (seed) {
        const auto number = WholeNumber<std::uint64_t>(*seed);
        // Overflow is an error here and not clamped, since a clamped seed would quietly be another
        // seed: 18446744073709551616 is one too many.
        if (!number || number->beyond) {
            error = "--seed takes a whole number from 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max());
            return std::nullopt;
        }
        options.seed = number->value;
    }

    // This form returns before the checks for TABLE, --target and conflicts, which belong to the
    // plain form.
    if (apply->parsed()) {
        options.apply = true;
        // table is filled only by an argument before the word apply, as in torv a.txt apply m.json
        // b.txt.
        if (table) {
            error = "apply takes its TABLE after MODEL: " + *table;
            return std::nullopt;
        }
        if (!applyModel || !applyTable) {
            error = "apply needs MODEL and TABLE";
            return std::nullopt;
        }
        options.applyModel = *applyModel;
        options.table = *applyTable;
        return options;
    }

    if (!table) {
        error = "no TABLE given";
        return std::nullopt;
    }
    options.table = *table;
    // Equal flags mean both or neither was given, and exactly one is needed. The value of list
    // then tells which of the two messages fits.
    if (options.list == options.target.has_value()) {
        error = options.list ? "--list takes no --target" : "--target or --list is needed";
        return std::nullopt;
    }
    if (const auto conflict = ConflictingOption(options)) {
        error = *conflict;
        return std::nullopt;
    }
    return options;
}

// Columns come back in the order given, repeats included: "3,3" gives {2, 2}. One bad item fails
// the whole list.
std::optional<std::vector<int>> FieldColumns(const std::string& cols, int columnCount,
                                             const std::vector<std::string>& names, FieldError& error)
{
    std::vector<int> columns;
    // An empty list is valid and names no columns; without this the loop would see one empty item
    // and refuse it.
    if (cols.empty())
        return columns;
    std::size_t start = 0;
    for (;;) {
        // npos is cut down to the length, so the last item ends at the end of the text. For "3,X5"
        // the first comma is at 1 and gives "3"; start becomes 2, the next search yields 4, the
        // length, and "X5" is the last item.
        const std::size_t comma = std::min(cols.find(',', start), cols.size());
        const std::string given = cols.substr(start, comma - start);
        const auto named = std::find(names.begin(), names.end(), given);
        std::string item = given;
        // Only one X goes: "XX5" becomes "X5", which is not all digits.
        if (!item.empty() && (item[0] == 'X' || item[0] == 'x'))
            item.erase(0, 1);
        // Nine digits at most keep std::stoi within a 32-bit int: 999999999 fits, while ten digits
        // might not and would throw.
        const bool digitsOnly = !item.empty() && item.size() <= 9 && item.find_first_not_of("0123456789") == std::string::npos;
        // Zero stands for "no number found" and fails the range check below, as "3," does without
        // a header: its last item is empty.
        int column = 0;
        // A name the header holds wins over the column number it may look like.
        if (named != names.end()) {
            // A name that occurs twice in the header cannot tell which column is meant, so it is
            // refused instead of taking the first.
            if (std::find(named + 1, names.end(), given) != names.end()) {
                error = {"more than one column is named \"" + given + "\"", true};
                return std::nullopt;
            }
            column = static_cast<int>(named - names.begin()) + 1;
        } else if (digitsOnly) {
            column = std::stoi(item);
        } else if (!names.empty() && !given.empty() && given.find_first_of("+-0123456789") != 0) {
            // Reached only with a header, for an item that does not begin with a sign or digit:
            // "age" is an unknown name, whereas "-2" falls through to the range error. The flag
            // true separates a fault of the input from a usage error.
            error = {"no column is named \"" + given + "\"", true};
            return std::nullopt;
        }
        if (column < 1 || column > columnCount) {
            error = {"column \"" + given + "\" is not one of 1.." + std::to_string(columnCount), false};
            return std::nullopt;
        }
        // From the 1-based number of the command line to a 0-based index.
        columns.push_back(column - 1);
        if (comma == cols.size())
            return columns;
        start = comma + 1;
    }
}

}  // namespace torv
