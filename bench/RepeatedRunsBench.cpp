// A thousand Runs in a row in one process: the time of one Run on the iris
// table, and how much the heap and the resident set grow over the thousand.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/run/OpenedTable.h"
#include "core/run/Runner.h"

namespace torv {

namespace {

long MaxResidentKilobytes()
{
    // On Linux ru_maxrss is the peak in kilobytes, not the current size, so it never falls and a
    // difference of two readings shows only how far the peak rose.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void ThousandRuns(benchmark::State& state)
{
    // The process id in the name keeps two benchmark processes running at once out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("torv-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::filesystem::path(TORV_SOURCE_DIR) / "examples/iris.txt", dir / "iris.txt",
                               std::filesystem::copy_options::overwrite_existing);
    auto work = std::make_unique<WorkState>();
    const std::string path = (dir / "iris.txt").string();
    const TableSource table{path, path, "iris.txt"};
    OpenTableFile(*work, table.path, table.shownPath, false);
    RunRequest request;
    request.targetColumns = {4};
    request.value = 1.0;
    request.valueText = "1";
    request.numbers = true;
    request.engine = state.range(0) == 0 ? EngineKind::Plain : EngineKind::Fast;
    RunSink sink;
    // Ten runs before the first readings, so that what is allocated once and kept does not count
    // as growth.
    for (int i = 0; i < 10; ++i)
        RunTable(*work, request, table, sink);

    const std::size_t heapBefore = mallinfo2().uordblks;
    const long residentBefore = MaxResidentKilobytes();
    for (auto _ : state) {
        if (!RunTable(*work, request, table, sink).AllFilesWritten())
            state.SkipWithError("the run did not write its result files");
    }
    // Both sizes become double before the subtraction: they are unsigned, and a heap that shrank
    // would otherwise wrap to a huge number.
    state.counters["heap_growth_bytes"] = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore);
    state.counters["max_rss_growth_kb"] = static_cast<double>(MaxResidentKilobytes() - residentBefore);
    std::filesystem::remove_all(dir);
}

// The fixed iteration count makes the growth counters comparable. Argument 0 picks the Plain
// engine, 1 Fast; both share one process, so the second starts from the first one's peak.
BENCHMARK(ThousandRuns)->ArgName("fast")->Arg(0)->Arg(1)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace torv
