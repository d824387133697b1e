// Whole batch runs of the real torv on the benchmark tables: the fast
// engine (median of several runs) beside the plain one (one run, it takes
// about a minute on the large tables), with wall time, peak memory, their
// ratio and whether both wrote the same.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchTables.h"
#include "ChildProcess.h"

using namespace torv;

namespace fs = std::filesystem;

namespace {

struct Options {
    int fastRuns = 5;
    int plainRuns = 1;
    std::string cores = "0,1";
    std::string only;
    fs::path workDir = fs::temp_directory_path() / "torv-bench";
};

const char* const kUsage =
    "usage: torv_bench [--runs N] [--plain-runs N] [--cores LIST] [--only TEXT] [--dir DIR]\n"
    "  --runs N        fast runs per table, the median is shown (default 5)\n"
    "  --plain-runs N  plain runs per table, 0 to skip them (default 1)\n"
    "  --cores LIST    run torv under taskset -c LIST, \"\" for all cores (default 0,1)\n"
    "  --only TEXT     only the runs whose name contains TEXT\n"
    "  --dir DIR       where the tables and results go (default the temporary directory)\n";

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--runs" && hasValue)
            options.fastRuns = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--plain-runs" && hasValue)
            options.plainRuns = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--cores" && hasValue)
            options.cores = argv[++i];
        else if (arg == "--only" && hasValue)
            options.only = argv[++i];
        else if (arg == "--dir" && hasValue)
            options.workDir = argv[++i];
        else
            return false;
    }
    return true;
}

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
    if (const auto at = err.rfind(duration); at != std::string::npos)
        err.erase(at + duration.size(), err.find(' ', at + duration.size()) - at - duration.size());
    const std::string folder = fs::absolute(dir).lexically_normal().string();
    if (const auto at = err.find(folder); at != std::string::npos)
        err.erase(at, folder.size());
    return ReadFile(dir / "stdout") + '\0' + err + '\0' + ReadFile(dir / "Torv.txt") + '\0' +
           ReadFile(dir / "ZnW.txt") + '\0' + ReadFile(dir / "RImp.txt");
}

struct Measured {
    double seconds = 0.0;  // median
    long peakKilobytes = 0;
    bool succeeded = true;
};

Measured Measure(const Options& options, const fs::path& table, const BenchRun& run, const char* engine,
                 const fs::path& out, int runs)
{
    fs::create_directories(out);
    std::vector<std::string> command;
    if (!options.cores.empty())
        command = {"/usr/bin/taskset", "-c", options.cores};
    command.push_back(TORV_EXECUTABLE);
    command.push_back(table.string());
    command.insert(command.end(), run.args.begin(), run.args.end());
    command.insert(command.end(), {"--out", out.string(), "--engine", engine});

    std::vector<double> seconds;
    Measured measured;
    for (int i = 0; i < runs; ++i) {
        const ChildUsage usage = RunChild(command, (out / "stdout").string(), (out / "stderr").string());
        seconds.push_back(usage.seconds);
        measured.peakKilobytes = std::max(measured.peakKilobytes, usage.peakKilobytes);
        measured.succeeded = measured.succeeded && usage.exitStatus == 0;
    }
    std::sort(seconds.begin(), seconds.end());
    measured.seconds = seconds[seconds.size() / 2];
    return measured;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << kUsage;
        return 2;
    }
    fs::create_directories(options.workDir);
    std::printf("torv %s\ncores: %s (of %u)\nfast: median of %d runs; plain: %d run(s)\n\n", TORV_EXECUTABLE,
                options.cores.empty() ? "all" : options.cores.c_str(), std::thread::hardware_concurrency(),
                options.fastRuns, options.plainRuns);
    std::printf("%-20s %10s %9s %10s %9s %8s %s\n", "run", "fast s", "fast MB", "plain s", "plain MB", "ratio",
                "same");

    bool allGood = true;
    for (const BenchRun& run : BenchRuns()) {
        if (run.name.find(options.only) == std::string::npos)
            continue;
        const fs::path table = options.workDir / (run.table.name + ".txt");
        if (!fs::exists(table))
            std::ofstream(table, std::ios::binary) << GenerateTable(run.table);

        const fs::path fastOut = options.workDir / (run.name + "-fast");
        const Measured fast = Measure(options, table, run, "fast", fastOut, options.fastRuns);
        allGood = allGood && fast.succeeded;
        if (options.plainRuns == 0) {
            std::printf("%-20s %10.3f %9.1f %10s %9s %8s %s\n", run.name.c_str(), fast.seconds,
                        fast.peakKilobytes / 1024.0, "-", "-", "-", "-");
            continue;
        }
        const fs::path plainOut = options.workDir / (run.name + "-plain");
        const Measured plain = Measure(options, table, run, "plain", plainOut, options.plainRuns);
        const bool same = Outcome(fastOut) == Outcome(plainOut);
        allGood = allGood && plain.succeeded && same;
        std::printf("%-20s %10.3f %9.1f %10.3f %9.1f %8.0f %s\n", run.name.c_str(), fast.seconds,
                    fast.peakKilobytes / 1024.0, plain.seconds, plain.peakKilobytes / 1024.0,
                    plain.seconds / fast.seconds, same ? "yes" : "NO");
        std::fflush(stdout);
    }
    return allGood ? 0 : 1;
}
