// Whole batch runs of the real torv on the benchmark tables: the fast
// engine (median and worst of several runs) on each set of cores, beside
// the plain one (one run, under a time limit), with wall time, peak
// memory, their ratio and whether both wrote the same.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchOptions.h"
#include "BenchTables.h"
#include "tools/process/ChildProcess.h"

using namespace torv;

namespace fs = std::filesystem;

namespace {

// The core sets have no default here: ParseOptions fills them in after the parse.
struct Options {
    int fastRuns = 5;
    int plainRuns = 1;
    int plainLimit = 300;
    std::vector<std::string> coreSets;
    std::string only;
    fs::path workDir = fs::temp_directory_path() / "torv-bench";
    std::string exampleDir = TORV_EXAMPLE_DIR;
    std::string torv = TORV_EXECUTABLE;
};

// Fills options from argv; an exit code when the bench should not run.
std::optional<int> ParseOptions(int argc, char** argv, Options& options)
{
    CLI::App app{"Whole batch runs of torv: the fast engine beside the plain one.", "torv_bench"};
    app.add_option("--runs", options.fastRuns, "fast runs per table and set of cores: median and worst are shown")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    // Zero is allowed here but not for the fast runs: main skips the plain engine then, while
    // Measure needs at least one time to take a median from.
    app.add_option("--plain-runs", options.plainRuns, "plain runs per table, 0 to skip them")
        ->check(CLI::Range(0, 1000000))
        ->capture_default_str();
    app.add_option("--plain-limit", options.plainLimit, "a plain run is stopped after S seconds and shown as \">S\"")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    app.add_option("--cores", options.coreSets,
                   "run torv under taskset -c LIST, \"\" for all cores; may be repeated "
                   "(default: 0,1 and 0; the plain engine runs on the first)")
        ->take_all();
    app.add_option("--only", options.only, "only the runs whose name contains TEXT");
    app.add_option("--dir", options.workDir, "where the tables and results go")->capture_default_str();
    app.add_option("--examples", options.exampleDir, "where the real data sets are")->capture_default_str();
    app.add_option("--torv", options.torv, "the torv to run, another build to compare, say")->capture_default_str();
    if (const auto exitCode = ParseBenchOptions(app, argc, argv))
        return exitCode;
    // Filled in after the parse, so that sets given on the command line replace the pair instead
    // of joining it. From here on the list has at least one entry, which main relies on when it
    // calls front().
    if (options.coreSets.empty())
        options.coreSets = {"0,1", "0"};
    return std::nullopt;
}

// A file that cannot be opened reads as empty text, so Outcome needs no special case for a result
// that was not written.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// What a run shows and writes; the duration in the status and the folder
// it names are left out.
std::string Outcome(const fs::path& dir)
{
    std::string err = ReadFile(dir / "stderr");
    const std::string duration = "выполнения :";
    // Cuts the text between the last such label and the next space. Without a space the count
    // becomes huge, and erase stops at the end of the text.
    if (const auto at = err.rfind(duration); at != std::string::npos)
        err.erase(at + duration.size(), err.find(' ', at + duration.size()) - at - duration.size());
    // The two engines get different output folders, so a path left in the text would make equal
    // runs look different.
    const std::string folder = fs::absolute(dir).lexically_normal().string();
    if (const auto at = err.find(folder); at != std::string::npos)
        err.erase(at, folder.size());
    // The zero bytes mark where one file ends, so that text moved from one result to the next
    // cannot compare as equal.
    return ReadFile(dir / "stdout") + '\0' + err + '\0' + ReadFile(dir / "Torv.txt") + '\0' +
           ReadFile(dir / "ZnW.txt") + '\0' + ReadFile(dir / "RImp.txt");
}

struct Measured {
    double median = 0.0;
    double worst = 0.0;
    long peakKilobytes = 0;
    bool succeeded = true;
    bool stopped = false;  // the time limit ended it
};

// Runs the same command several times into one folder, whose files Outcome reads afterwards. The
// number of runs must be at least 1, because the median and the worst time are read from the list
// without a check. Memory is the highest peak of the runs; one failed or stopped run marks the
// whole measurement.
Measured Measure(const std::string& torv, const std::string& cores, const fs::path& table, const BenchRun& run, const char* engine,
                 const fs::path& out, int runs, int limit)
{
    fs::create_directories(out);
    std::vector<std::string> command;
    if (!cores.empty())
        command.insert(command.end(), {"/usr/bin/taskset", "-c", cores});
    command.push_back(torv);
    command.push_back(table.string());
    command.insert(command.end(), run.args.begin(), run.args.end());
    command.insert(command.end(), {"--out", out.string(), "--engine", engine});

    std::vector<double> seconds;
    Measured measured;
    for (int i = 0; i < runs; ++i) {
        const ChildUsage usage = RunChild(command, (out / "stdout").string(), (out / "stderr").string(), limit);
        seconds.push_back(usage.seconds);
        measured.peakKilobytes = std::max(measured.peakKilobytes, usage.peakKilobytes);
        measured.stopped = measured.stopped || usage.timedOut;
        measured.succeeded = measured.succeeded && usage.exitStatus == 0;
    }
    std::sort(seconds.begin(), seconds.end());
    // With 5 runs this is index 2, the middle time; with 4 it is also index 2, the slower of the
    // two middle ones.
    measured.median = seconds[seconds.size() / 2];
    measured.worst = seconds.back();
    return measured;
}

}  // namespace

// For each chosen run, writes the table if needed, measures the fast engine on every set of cores,
// then the plain one on the first set, and prints one line.
int main(int argc, char** argv)
{
    // Before any table is held, so that a run's peak memory is its own.
    StartChildSpawner();
    Options options;
    if (const auto exitCode = ParseOptions(argc, argv, options))
        return *exitCode;
    fs::create_directories(options.workDir);
    std::printf("torv %s (of %u cores)\nfast: median and worst of %d runs; plain: %d run(s) on cores %s\n\n",
                options.torv.c_str(), std::thread::hardware_concurrency(), options.fastRuns, options.plainRuns,
                options.coreSets.front().empty() ? "all" : options.coreSets.front().c_str());
    std::printf("%-20s", "run");
    for (const std::string& cores : options.coreSets)
        std::printf(" | %-26s", ("fast, cores " + (cores.empty() ? std::string("all") : cores) + ": s, worst, MB").c_str());
    std::printf(" | %-16s %7s %s\n", "plain: s, MB", "ratio", "same");

    bool allGood = true;
    for (const BenchRun& run : BenchRuns()) {
        if (run.name.find(options.only) == std::string::npos)
            continue;
        const fs::path table = options.workDir / (run.table.name + ".txt");
        // An existing file is kept, so runs that share a table name share its file. After a change
        // to a generator, the old files in the work folder must be deleted, or the bench goes on
        // using them.
        if (!fs::exists(table))
            std::ofstream(table, std::ios::binary) << GenerateTable(run.table, options.exampleDir);

        std::printf("%-20s", run.name.c_str());
        // All sets of cores write to this folder, so the comparison with the plain engine sees the
        // results of the last set.
        const fs::path fastOut = options.workDir / (run.name + "-fast");
        Measured first;
        for (std::size_t set = 0; set < options.coreSets.size(); ++set) {
            const Measured fast = Measure(options.torv, options.coreSets[set], table, run, "fast", fastOut, options.fastRuns, 0);
            allGood = allGood && fast.succeeded;
            // The plain engine runs on the first set only, so the ratio must use the fast time
            // from those same cores.
            if (set == 0)
                first = fast;
            std::printf(" | %8.3f %8.3f %8.1f", fast.median, fast.worst, fast.peakKilobytes / 1024.0);
        }
        if (options.plainRuns == 0) {
            std::printf(" | %16s %7s %s\n", "-", "-", "-");
            std::fflush(stdout);
            continue;
        }
        const fs::path plainOut = options.workDir / (run.name + "-plain");
        const Measured plain = Measure(options.torv, options.coreSets.front(), table, run, "plain", plainOut, options.plainRuns,
                                       options.plainLimit);
        if (plain.stopped) {
            // The limit gives only a lower bound for the ratio: 300 s against a fast median of 0.5
            // s shows as >600×. A stopped run has no complete results to compare and does not
            // change the exit code.
            std::printf(" | %7s %8s %6s× %s\n", (">" + std::to_string(options.plainLimit)).c_str(), "-",
                        (">" + std::to_string(static_cast<int>(options.plainLimit / first.median))).c_str(), "?");
        } else {
            const bool same = Outcome(fastOut) == Outcome(plainOut);
            // A plain run that finished must both succeed and match the fast results, or the bench
            // exits with 1.
            allGood = allGood && plain.succeeded && same;
            std::printf(" | %7.3f %8.1f %6.0f× %s\n", plain.median, plain.peakKilobytes / 1024.0,
                        plain.median / first.median, same ? "yes" : "NO");
        }
        std::fflush(stdout);
    }
    return allGood ? 0 : 1;
}
