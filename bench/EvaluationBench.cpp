// Cross-validation and apply on the 10,000-row benchmark tables, through
// the real torv under taskset: the median of --cv 10 beside the median of
// one full run of the same table, and apply of a model of 1,000 terms,
// timed as a whole command and as the evaluation alone.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchOptions.h"
#include "BenchTables.h"
#include "tools/process/ChildProcess.h"
#include "core/evaluate/Evaluation.h"
#include "formats/ModelJson.h"
#include "core/model/TableReader.h"

using namespace torv;

namespace fs = std::filesystem;

namespace {

struct Options {
    int runs = 3;
    std::string cores = "0,1";
    fs::path workDir = fs::temp_directory_path() / "torv-bench-evaluation";
};

// Fills options from argv; an exit code when the bench should not run.
std::optional<int> ParseOptions(int argc, char** argv, Options& options)
{
    CLI::App app{"Cross-validation and apply of torv on the 10,000-row benchmark tables.", "torv_bench_evaluation"};
    app.add_option("--runs", options.runs, "runs of each command, the median is shown")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    app.add_option("--cores", options.cores, "run torv under taskset -c LIST, \"\" for all cores")
        ->capture_default_str();
    app.add_option("--dir", options.workDir, "where the tables and results go")->capture_default_str();
    return ParseBenchOptions(app, argc, argv);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median wall time of a torv command; false in ok when a run failed.
double TimeTorv(const Options& options, const std::vector<std::string>& args, bool& ok)
{
    std::vector<std::string> command;
    if (!options.cores.empty())
        command = {"/usr/bin/taskset", "-c", options.cores};
    command.push_back(TORV_EXECUTABLE);
    command.insert(command.end(), args.begin(), args.end());
    std::vector<double> seconds;
    for (int i = 0; i < options.runs; ++i) {
        const ChildUsage usage =
            RunChild(command, (options.workDir / "stdout").string(), (options.workDir / "stderr").string());
        ok = ok && usage.exitStatus == 0;
        seconds.push_back(usage.seconds);
    }
    return Median(seconds);
}

fs::path TableFile(const Options& options, const BenchTable& table)
{
    const fs::path path = options.workDir / (table.name + ".txt");
    if (!fs::exists(path))
        std::ofstream(path, std::ios::binary) << GenerateTable(table, "");
    return path;
}

// splitmix64, as the tables use: the same model on every machine.
std::uint64_t Next(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// 1,000 terms of 1 to 4 factors over the 199 columns of values 0..999:
// intervals wide enough that each term covers some rows.
Model ThousandTerms(const BenchTable& table)
{
    Model model;
    model.tablePath = table.name + ".txt";
    model.rowCount = table.rows;
    model.columnCount = table.cols;
    model.targetColumns = {table.cols};
    // Not assigned from a literal: g++ 12 gives a false -Wrestrict on that when optimising.
    model.valueText = std::string(1, '1');
    model.value = 1.0;
    std::uint64_t state = 42;
    for (int number = 1; number <= 1000; ++number) {
        Term term;
        term.number = number;
        const int factors = 1 + static_cast<int>(Next(state) % 4);
        for (int f = 0; f < factors; ++f) {
            const double lower = static_cast<double>(Next(state) % 600);
            term.factors.push_back(Factor{1 + static_cast<int>(Next(state) % (table.cols - 1)), lower, (Next(state) & 1) != 0,
                                          lower + 200 + static_cast<double>(Next(state) % 200), (Next(state) & 1) != 0});
        }
        model.terms.push_back(std::move(term));
    }
    return model;
}

// The evaluation alone, in this process, on the table read once.
double TimeEvaluation(const Options& options, const Model& model, const fs::path& table, int& coveredRows)
{
    const auto work = std::make_unique<WorkState>();
    const TableRead read = ReadTableLines(*work, table.string(), table.string());
    if (!read.opened)
        throw std::runtime_error(read.reason);
    ParseTableLines(*work);
    std::vector<double> seconds;
    for (int i = 0; i < std::max(options.runs, 5); ++i) {
        const auto start = std::chrono::steady_clock::now();
        const Evaluation evaluation = Evaluate(model, ViewOf(*work));
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        coveredRows = evaluation.rows - evaluation.uncoveredRows;
    }
    return Median(seconds);
}

}  // namespace

int main(int argc, char** argv)
{
    // Before any table is held, so that a run's peak memory is its own.
    StartChildSpawner();
    Options options;
    if (const auto exitCode = ParseOptions(argc, argv, options))
        return *exitCode;
    fs::create_directories(options.workDir);
    std::printf("torv %s\ncores: %s; median of %d runs\n\n", TORV_EXECUTABLE,
                options.cores.empty() ? "all" : options.cores.c_str(), options.runs);

    bool allGood = true;
    std::printf("%-12s %10s %10s %8s %s\n", "table", "run s", "cv 10 s", "ratio", "within 10x");
    std::set<std::string> done;
    for (const BenchRun& run : BenchRuns()) {
        if (run.table.rows != 10000 || !done.insert(run.table.name).second)
            continue;
        const fs::path table = TableFile(options, run.table);
        const fs::path out = options.workDir / (run.table.name + "-out");
        fs::create_directories(out);
        bool ok = true;
        std::vector<std::string> args = {table.string()};
        args.insert(args.end(), run.args.begin(), run.args.end());
        std::vector<std::string> full = args;
        full.insert(full.end(), {"--out", out.string()});
        std::vector<std::string> cv = args;
        cv.insert(cv.end(), {"--cv", "10"});
        const double once = TimeTorv(options, full, ok);
        const double folds = TimeTorv(options, cv, ok);
        const bool within = ok && folds <= 10 * once;
        allGood = allGood && within;
        std::printf("%-12s %10.3f %10.3f %8.2f %s\n", run.table.name.c_str(), once, folds, folds / once,
                    !ok ? "FAILED" : within ? "yes" : "NO");
        std::fflush(stdout);
    }

    const BenchTable levels1000{"levels1000", 10000, 200, BenchTable::Shape::Levels1000, ""};
    const fs::path table = TableFile(options, levels1000);
    const Model model = ThousandTerms(levels1000);
    const fs::path modelFile = options.workDir / "thousand-terms.json";
    std::ofstream(modelFile, std::ios::binary) << ModelToJson(model);
    bool ok = true;
    const double command = TimeTorv(options, {"apply", modelFile.string(), table.string()}, ok);
    int covered = 0;
    const double evaluation = TimeEvaluation(options, model, table, covered);
    allGood = allGood && ok && evaluation <= 0.1;
    std::printf("\napply of 1,000 terms to %s (%d of %d rows covered):\n"
                "  whole command (read model and table, evaluate, print) %8.3f s\n"
                "  evaluation alone                                      %8.3f s  %s\n",
                levels1000.name.c_str(), covered, levels1000.rows, command, evaluation,
                !ok ? "FAILED" : evaluation <= 0.1 ? "within 0.1 s" : "OVER 0.1 s");
    return allGood ? 0 : 1;
}
