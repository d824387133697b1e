// Both engines on one table and one choice of the form: every refresh,
// progress position and message, the result list, the status and the three
// result files must be the same. The first bytes choose the target, the
// value, the mask and the options; the rest is the table file, or, after a
// byte 0xFF, the shape, size and seed of a table biased to what costs the
// search most (ShapedTables.h), with the last column as the target.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/support/ShapedTables.h"
#include "tests/support/WholeRun.h"

using namespace torv;

namespace fs = std::filesystem;

namespace {

// Larger tables only slow the plain engine down without new paths.
constexpr std::size_t kMaxInput = 6000;

bool SameRuns(const WholeRun& a, const WholeRun& b)
{
    const auto modelText = [](const WholeRun& run) { return run.outcome.model ? ModelText(*run.outcome.model) : ""; };
    return a.events == b.events && a.outcome.resultList == b.outcome.resultList &&
           a.outcome.status == b.outcome.status && a.torv == b.torv && a.znw == b.znw && a.rimp == b.rimp &&
           modelText(a) == modelText(b);
}

// A directory of its own for the session's table and result files, removed at exit.
struct SessionDir {
    SessionDir()
    {
        std::string pattern = (fs::temp_directory_path() / "torv-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~SessionDir()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

const fs::path& WorkDir()
{
    static const SessionDir dir;
    return dir.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4 || size > kMaxInput)
        return 0;
    const fs::path& dir = WorkDir();
    const bool shaped = size >= 8 && data[4] == 0xFF;
    int shapedCols = 0;
    if (shaped) {
        const Shape shape = static_cast<Shape>(data[5] % kShapeCount);
        // Tied twin rows need some hundred rows before a pass is read from
        // the sorted columns; covers are kept as rank intervals from 512 rows.
        const int rows = shape == Shape::TiedTwinRows    ? 64 + data[6] * 2
                         : shape == Shape::MostlyTargets ? 560 + data[6] * 4
                                                         : 2 + data[6] % 150;
        shapedCols = 2 + data[7] % 6;
        std::uint64_t seed = 0;
        for (std::size_t i = 8; i < size; ++i)
            seed = seed * 131 + data[i];
        std::mt19937_64 rng(seed);
        std::ofstream(dir / "table.txt", std::ios::binary) << ShapedTable(rng, shape, rows, shapedCols);
    } else {
        std::ofstream(dir / "table.txt", std::ios::binary).write(reinterpret_cast<const char*>(data + 4), size - 4);
    }

    // Byte 0: the target column; byte 1: the options, the value and the
    // tolerance; bytes 2 and 3: the masked columns among the first sixteen.
    RunSettings choice;
    choice.target = "X" + std::to_string(data[0] % 16 + 1) + ".;";
    choice.inverse = data[1] & 1;
    choice.numbers = (data[1] >> 1) & 1;
    static const char* const values[] = {"1.0", "0", "2", "-0", "0.5", "1", "abc", " "};
    choice.value = values[(data[1] >> 2) & 7];
    static const double tolerances[] = {0.0, 0.0, 0.0, 0.0, 0.05, 0.1, 0.25, 0.5};
    choice.tolerance = tolerances[data[1] >> 5];
    if (shaped) {
        choice.target = "X" + std::to_string(shapedCols) + ".;";
        choice.value = "1";
    }
    const unsigned mask = data[2] | data[3] << 8;
    for (int col = 0; col < 16; ++col)
        if (mask >> col & 1)
            choice.mask += "X" + std::to_string(col + 1) + ".;";

    // One working state per engine for the whole session, as in the program;
    // every run loads its table anew.
    static WorkState plainWork;
    static WorkState fastWork;
    const fs::path table = dir / "table.txt";
    // One folder for both engines, since the status names it; each run empties it first.
    choice.engine = EngineKind::Plain;
    // The same folder for both engines, since the status names it.
    const WholeRun plain = RunOnFile(plainWork, table, dir / "out", choice);
    choice.engine = EngineKind::Fast;
    const WholeRun fast = RunOnFile(fastWork, table, dir / "out", choice);
    if (!SameRuns(plain, fast)) {
        std::fprintf(stderr, "the engines differ\n");
        std::abort();
    }
    if (plain.outcome.model) {
        std::string inexact = InexactTerm(*plain.outcome.model, plainWork);
        if (inexact.empty())
            inexact = FalseTermText(*plain.outcome.model, plainWork, plain.rimp);
        if (!inexact.empty()) {
            std::fprintf(stderr, "%s\n", inexact.c_str());
            std::abort();
        }
    }
    return 0;
}
