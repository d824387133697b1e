// How well the terms predict rows they were not built from: stratified
// 10-fold cross-validation of one model per class on real tables, with the
// exact model and with each means that trades exactness for generality,
// next to a peer rule learner's figures on the same tables. With --speed,
// the time of --cv 10 --tune on a generated 10,000-row table beside one
// full run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchOptions.h"
#include "BenchTables.h"
#include "Runner.h"
#include "TableReader.h"
#include "Tuning.h"

using namespace torv;

namespace {

struct QualityTable {
    std::string name;
    int labelColumn;     // 1-based
    double peerAccuracy; // the peer's stratified 10-fold figure, in percent
};

// The peer's figures: its default options, 10 folds, seed 1, measured on
// these tables (weka.classifiers.rules.JRip -t TABLE.arff).
const QualityTable kTables[] = {
    {"biopsy", 10, 95.90},
    {"breast_cancer", 31, 94.38},
    {"iris", 5, 93.33},
    {"pima", 8, 77.44},
};

struct Variant {
    const char* name;
    ClassMeans means;
    bool tune = false;
};

const Variant kVariants[] = {
    {"exact", {}},
    {"tolerance 0.05", {0.05, 0, {}}},
    {"nearest", {0.0, 0, {0, true, 0.0}}},
    {"nearest, min-rank 10", {0.0, 0, {10, true, 0.0}}},
    {"nearest, edit 3", {0.0, 3, {0, true, 0.0}}},
    {"soft 0.01", {0.0, 0, {0, false, 0.01}}},
    {"edit 3, soft 0.03", {0.0, 3, {0, false, 0.03}}},
    {"tune", {}, true},
};

TableRows LoadTable(const std::string& path)
{
    const auto work = std::make_unique<WorkState>();
    const TableRead read = ReadTableLines(*work, path, path);
    if (!read.opened) {
        std::fprintf(stderr, "torv_quality: %s: %s\n", path.c_str(), read.reason.c_str());
        std::exit(1);
    }
    ParseTableLines(*work);
    TableRows rows(work->g_rowCount);
    for (int r = 0; r < work->g_rowCount; ++r)
        rows[r].assign(work->g_table[r].begin(), work->g_table[r].begin() + work->g_colCount);
    return rows;
}

std::string Percent(const ClassConfusion& confusion)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 100.0 * confusion.Accuracy().value_or(0.0));
    return text;
}

std::string MeansText(const ClassMeans& m)
{
    std::ostringstream text;
    text << "T " << m.tolerance << ", edit " << m.editNeighbours;
    if (m.rule.soft > 0.0)
        text << ", soft " << m.rule.soft;
    else
        text << (m.rule.nearest ? ", nearest" : "");
    if (m.rule.minRank > 0)
        text << ", min-rank " << m.rule.minRank;
    return text.str();
}

void Quality(const std::string& folder, std::uint64_t seed)
{
    std::printf("| table |");
    for (const Variant& v : kVariants)
        std::printf(" %s |", v.name);
    std::printf(" JRip |\n|---|");
    for (std::size_t i = 0; i <= std::size(kVariants); ++i)
        std::printf("---|");
    std::printf("\n");
    std::map<std::string, std::vector<ClassMeans>> choices;
    for (const QualityTable& t : kTables) {
        const TableRows table = LoadTable(folder + "/" + t.name + ".txt");
        ClassBuild build;
        build.targetColumn = t.labelColumn - 1;
        std::printf("| %s (%zu × %zu) |", t.name.c_str(), table.size(), table.front().size());
        for (const Variant& v : kVariants) {
            const ClassCrossValidation cv = CrossValidateClasses(table, build, v.means, v.tune, 10, seed);
            std::printf(" %s |", Percent(cv.confusion).c_str());
            std::fflush(stdout);
            if (v.tune)
                choices[t.name] = cv.chosen;
        }
        std::printf(" %.2f |\n", t.peerAccuracy);
    }
    std::printf("\nMeans chosen by --tune, per fold:\n");
    for (const auto& [name, chosen] : choices) {
        std::printf("  %s:\n", name.c_str());
        for (const ClassMeans& m : chosen)
            std::printf("    %s\n", MeansText(m).c_str());
    }
}

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Speed()
{
    const BenchTable shape{"reals", 10000, 20, BenchTable::Shape::Reals4, ""};
    std::istringstream text(GenerateTable(shape, ""));
    TableRows table;
    for (std::string line; std::getline(text, line);) {
        std::istringstream cells(line);
        std::vector<double> row;
        for (double v; cells >> v;)
            row.push_back(v);
        table.push_back(std::move(row));
    }
    RunRequest request;
    request.targetColumns = {shape.cols - 1};
    request.value = 1.0;
    ClassBuild build;
    build.targetColumn = shape.cols - 1;
    // Side by side, so that a busy machine weighs on both alike: a full run
    // before and after every cross-validation, medians of each.
    std::vector<double> runs;
    std::vector<double> validations;
    ClassCrossValidation cv;
    const auto fullRun = [&] {
        const auto start = std::chrono::steady_clock::now();
        RunRows(table, request);
        runs.push_back(Seconds(start));
    };
    fullRun();
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        cv = CrossValidateClasses(table, build, {}, true, 10, 1);
        validations.push_back(Seconds(start));
        fullRun();
        fullRun();
    }
    std::sort(runs.begin(), runs.end());
    std::sort(validations.begin(), validations.end());
    const double run = runs[runs.size() / 2];
    const double tuned = validations[1];
    int edited = 0;
    for (const ClassMeans& m : cv.chosen)
        edited += m.editNeighbours > 0;
    std::printf("%d x %d reals: one full run %.3f s (median of %zu), --cv 10 --tune %.2f s (median of 3): %.1f times; "
                "accuracy %s; %d folds chose an edit\n",
                shape.rows, shape.cols, run, runs.size(), tuned, tuned / run, Percent(cv.confusion).c_str(), edited);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder = TORV_SOURCE_DIR "/examples";
    std::uint64_t seed = 1;
    bool speed = false;
    CLI::App app{"Accuracy of the class prediction by stratified 10-fold cross-validation.", "torv_quality"};
    app.add_option("FOLDER", folder, "where the example tables are")->capture_default_str();
    app.add_option("--seed", seed, "the seed of the folds; the peer's figures stay those of its seed 1")
        ->capture_default_str();
    app.add_flag("--speed", speed, "time --cv 10 --tune on a 10,000-row table beside one full run instead");
    if (const auto exitCode = ParseBenchOptions(app, argc, argv))
        return *exitCode;
    if (speed)
        Speed();
    else
        Quality(folder, seed);
    return 0;
}
