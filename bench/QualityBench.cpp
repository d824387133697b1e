// How well the terms predict rows they were not built from: stratified
// 10-fold cross-validation of one model per class on real tables, with the
// exact model and with each means that trades exactness for generality,
// next to a peer rule learner's figures on the same tables. With --speed,
// the time of torv --all-values --tune --cv 10 on generated 10,000-row
// tables beside one full run, on several sets of cores.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchOptions.h"
#include "BenchTables.h"
#include "tools/process/ChildProcess.h"
#include "core/run/Runner.h"
#include "core/model/TableReader.h"
#include "core/classify/Tuning.h"

using namespace torv;

namespace fs = std::filesystem;

namespace {

// One table of the development set with the peers' figures beside it.
struct QualityTable {
    // The file's name inside the folder, extension included: LoadTable opens folder + "/" + name,
    // and the report cuts the text from the last dot on.
    std::string name;
    int labelColumn = 0;  // 1-based
    // Read with operator[], so a column that peers.tsv does not have counts as 0.0.
    std::map<std::string, double> peers;  // the columns of peers.tsv by name
};

// The order is tied to the report in Quality: the first three have a size column beside their
// "_pct" accuracy, the last two have accuracy alone.
const char* const kPeers[] = {"JRip", "J48", "PART", "CART", "RF"};

// The first line with any cells becomes the header, and later lines are matched to it by position.
// Columns other than the name and the class column go into the map as numbers, and text that
// strtod cannot read becomes 0.
std::vector<QualityTable> ReadPeers(const std::string& folder)
{
    std::ifstream file(folder + "/peers.tsv");
    if (!file) {
        std::fprintf(stderr, "torv_quality: cannot read %s/peers.tsv\n", folder.c_str());
        std::exit(1);
    }
    std::vector<std::string> header;
    std::vector<QualityTable> tables;
    for (std::string line; std::getline(file, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');)
            cells.push_back(cell);
        if (header.empty()) {
            header = cells;
            continue;
        }
        QualityTable t;
        // Stops at the shorter of the two, so a row with missing or surplus cells never reads past
        // the header or itself.
        for (std::size_t i = 0; i < cells.size() && i < header.size(); ++i) {
            if (header[i] == "table")
                t.name = cells[i];
            else if (header[i] == "class_column")
                t.labelColumn = std::stoi(cells[i]);
            else
                t.peers[header[i]] = std::strtod(cells[i].c_str(), nullptr);
        }
        tables.push_back(std::move(t));
    }
    return tables;
}

// One column of the report. Without tune the means are used as they stand; with tune the means for
// the model on the whole table come from a search of the grid instead.
struct Variant {
    std::string name;
    ClassMeans means;
    bool tune = false;
    TuneGrid grid;
    // Passed on as ClassBuild::boxRounds.
    int rounds = 1;
};

// The tune's grid as it was before the terms were weighed by how sure they
// are of their class: the tunes measured then.
TuneGrid RankGrid()
{
    // Starts from the default grid and changes nothing but the confidence flag of its rules, so
    // later changes to the defaults reach the variants built on it too.
    TuneGrid grid;
    for (PredictionRule& rule : grid.rules)
        rule.confidence = false;
    return grid;
}

// Rank votes only, a fixed list of four builds, no compaction and no cost of terms. Assigning
// builds replaces the default list rather than adding to it.
TuneGrid OldGrid()
{
    TuneGrid grid = RankGrid();
    grid.builds = {{0.0, 0}, {0.0, 3}, {0.0, 7}, {0.05, 0}};
    grid.compact = false;
    grid.termCost = 0.0;
    return grid;
}

TuneGrid BoxGrid()
{
    TuneGrid grid = RankGrid();
    // The four entries cross 0 and 3 in the second place with 1/3 and 0.0 in the last, so each
    // pruning share is tried with both.
    grid.builds = {{0.0, 0, true, 1.0 / 3.0}, {0.0, 0, true, 0.0}, {0.0, 3, true, 1.0 / 3.0}, {0.0, 3, true, 0.0}};
    grid.compact = false;
    grid.termCost = 0.0;
    return grid;
}

// The order here is the order of the report's columns, and the names are what --variants must
// match exactly. Variants that start from the same grid and differ in one setting can be compared
// directly, so a new one should change one thing from a named base.
std::vector<Variant> Variants()
{
    // The values are least rank, nearest and soft width: no least rank, the nearest vote on, no
    // soft vote.
    const PredictionRule nearest{0, true, 0.0};
    std::vector<Variant> v;
    v.push_back({"exact", {}, false, {}});
    v.push_back({"tune", {}, true, {}});
    // The tune before compaction and the cost of terms, with its margin
    // of chance.
    TuneGrid full = RankGrid();
    full.compact = false;
    full.termCost = 0.0;
    full.chanceMargin = 1.0;
    v.push_back({"tune-full", {}, true, full});
    v.push_back({"tune-old", {}, true, OldGrid()});
    v.push_back({"tune-boxes", {}, true, BoxGrid()});
    // The names give the slack in percent and the grid takes a fraction, so "tune-slack0.5" sets
    // 0.005. The base is full, which makes tune-full the column to compare with.
    for (const auto& [name, slack] : {std::pair{"tune-slack0.5", 0.005}, std::pair{"tune-slack1", 0.01}, std::pair{"tune-slack2", 0.02}}) {
        TuneGrid grid = full;
        grid.sizeSlack = slack;
        v.push_back({name, {}, true, grid});
    }
    // These start from RankGrid, not from full, so their base is tune-rank: compaction and the
    // cost of terms stay at their defaults.
    for (const auto& [name, margin] : {std::pair{"tune-chance0", 0.0}, std::pair{"tune-chance0.5", 0.5}, std::pair{"tune-chance2", 2.0}}) {
        TuneGrid grid = RankGrid();
        grid.chanceMargin = margin;
        v.push_back({name, {}, true, grid});
    }
    // The inner cross-validation judged over more splits.
    {
        TuneGrid grid = RankGrid();
        grid.repeats = 5;
        v.push_back({"tune-repeats5", {}, true, grid});
        // Starts afresh, or the five repeats of the variant above would carry over into the one
        // with ten folds.
        grid = RankGrid();
        grid.folds = 10;
        v.push_back({"tune-folds10", {}, true, grid});
    }
    // Other votes tried: a wider soft vote beside or instead of one of
    // the two, and min-rank 5.
    {
        TuneGrid grid = RankGrid();
        grid.rules.push_back({0, false, 0.1});
        v.push_back({"tune-soft+0.1", {}, true, grid});
        grid = RankGrid();
        // The index is a position in the default rule list, which must hold at least six rules.
        // Reordering that list would silently change what this variant and the next measure, while
        // their names stayed the same.
        grid.rules[4].soft = 0.1;
        v.push_back({"tune-soft0.03+0.1", {}, true, grid});
        grid = RankGrid();
        grid.rules[5].soft = 0.1;
        v.push_back({"tune-soft0.01+0.1", {}, true, grid});
        grid = RankGrid();
        grid.rules.push_back({5, true, 0.0});
        v.push_back({"tune-mr5", {}, true, grid});
    }
    // The votes by rank alone, as the tune had them before each term was
    // weighed by how sure it is of its class, and both kinds side by side.
    {
        v.push_back({"tune-rank", {}, true, RankGrid()});
        TuneGrid grid;
        // A copy in a named variable, because begin and end must come from one living vector; two
        // calls of RankGrid would give iterators into two different temporaries.
        const std::vector<PredictionRule> byRank = RankGrid().rules;
        grid.rules.insert(grid.rules.begin(), byRank.begin(), byRank.end());
        v.push_back({"tune-rank+confidence", {}, true, grid});
        // The wider soft vote again, now that the votes weigh small terms
        // less.
        grid = {};
        // The fourth value turns confidence on, so that the added rule weighs its terms by
        // confidence too.
        grid.rules.push_back({0, false, 0.1, true});
        v.push_back({"tune-confidence-soft+0.1", {}, true, grid});
        grid = {};
        grid.rules[4].soft = 0.1;
        v.push_back({"tune-confidence-soft0.03+0.1", {}, true, grid});
        grid = {};
        grid.rules[5].soft = 0.1;
        v.push_back({"tune-confidence-soft0.01+0.1", {}, true, grid});
    }
    // The means are listed as tolerance, edit neighbours, rule, boxes and pruning share. With four
    // values the pruning share keeps its default; the unpruned variants below give it as 0.0.
    v.push_back({"boxes", {0.0, 0, nearest, true}, false, {}});
    v.push_back({"boxes-soft", {0.0, 0, {0, false, 0.03}, true}, false, {}});
    v.push_back({"unpruned", {0.0, 0, nearest, true, 0.0}, false, {}});
    v.push_back({"unpruned-mr3", {0.0, 0, {3, true, 0.0}, true, 0.0}, false, {}});
    // The last value is the number of rounds; the empty grid before it only fills its place, as
    // nothing is tuned.
    v.push_back({"rounds3", {0.0, 0, nearest, true}, false, {}, 3});
    return v;
}

// Reading must come before parsing, since ParseTableLines works on the lines that ReadTableLines
// left in the state. A file that cannot be opened ends the program, as a mean over fewer tables
// would not be comparable.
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
    // The working state is freed on return, so the cells are copied out, and from each row only
    // the first g_colCount.
    for (int r = 0; r < work->g_rowCount; ++r)
        rows[r].assign(work->g_table[r].begin(), work->g_table[r].begin() + work->g_colCount);
    return rows;
}

// The text is also the key by which the report counts equal choices, so a setting left out here
// would merge different means into one entry. Boxes with pruning share 0 and the rule {3, true,
// 0.0} give "boxes unpruned, T 0, edit 0, nearest, min-rank 3" when confidence and compact are
// off.
std::string MeansText(const ClassMeans& m)
{
    std::ostringstream text;
    text << (m.boxes ? (m.boxPruneShare > 0.0 ? "boxes" : "boxes unpruned") : "exact") << ", T " << m.tolerance << ", edit " << m.editNeighbours;
    // A soft width above 0 takes the place of the nearest flag in the text, so a rule with both
    // set shows the soft width only.
    if (m.rule.soft > 0.0)
        text << ", soft " << m.rule.soft;
    else
        text << (m.rule.nearest ? ", nearest" : "");
    if (m.rule.minRank > 0)
        text << ", min-rank " << m.rule.minRank;
    if (m.rule.confidence)
        text << ", confidence";
    if (m.compact)
        text << ", compact";
    return text.str();
}

// The terms that take part in prediction.
int VotingTerms(const ClassModels& models, const ClassMeans& means)
{
    // The least rank is asked for each class's own model, so one rule may set different thresholds
    // for different classes. A term exactly at the threshold counts.
    int count = 0;
    for (const ClassModels::Class& c : models.classes)
        for (const Term& term : c.model.terms)
            count += term.rank >= LeastVotingRank(c.model, means.rule);
    return count;
}

// The result of one table under one variant. One job alone writes it, so the workers need no lock.
struct Cell {
    double accuracy = 0.0;  // mean over the seeds, in percent
    // In the order of the seeds, beginning with the first one asked for.
    std::vector<double> perSeed;
    int terms = 0;          // voting terms of the model on the whole table
    // From the first seed only, to keep the listing at the end short.
    std::vector<ClassMeans> chosen;
};

// Selects tables and variants, loads the tables, lets the workers fill a grid of cells and then
// prints it as a Markdown table. Printing waits for all jobs, so the rows keep the order of
// peers.tsv whichever job ends first.
void Quality(const std::string& folder, const std::vector<std::string>& only, const std::string& tableFilter,
             int firstSeed, int seeds, int threads)
{
    std::vector<QualityTable> tables = ReadPeers(folder);
    // Tables are chosen by any part of their name, variants by the whole name; an empty choice
    // keeps all of them.
    if (!tableFilter.empty())
        std::erase_if(tables, [&](const QualityTable& t) { return t.name.find(tableFilter) == std::string::npos; });
    std::vector<Variant> variants = Variants();
    if (!only.empty())
        std::erase_if(variants, [&](const Variant& v) { return std::find(only.begin(), only.end(), v.name) == only.end(); });
    // Loaded in full before any worker starts; from then on the workers only read the rows and
    // share them without a lock.
    std::vector<TableRows> rows(tables.size());
    for (std::size_t t = 0; t < tables.size(); ++t)
        rows[t] = LoadTable(folder + "/" + tables[t].name);

    // Every (table, variant) is one job; the jobs run side by side.
    std::vector<std::vector<Cell>> cells(tables.size(), std::vector<Cell>(variants.size()));
    // Hands out job numbers. The increment is atomic, so no two workers get the same job, and a
    // worker ends at the first number past the last job.
    std::atomic<std::size_t> next{0};
    const std::size_t jobs = tables.size() * variants.size();
    const auto work = [&] {
        for (std::size_t j = next++; j < jobs; j = next++) {
            // Jobs run through the variants of one table before the next table: with 3 variants,
            // job 7 is table 2 (7 / 3) and variant 1 (7 % 3), both counted from 0.
            const std::size_t t = j / variants.size();
            const Variant& v = variants[j % variants.size()];
            ClassBuild build;
            // From the 1-based column of peers.tsv to the 0-based one used here.
            build.targetColumn = tables[t].labelColumn - 1;
            build.boxRounds = v.rounds;
            Cell& cell = cells[t][j % variants.size()];
            // Both ends are included, and main makes sure that the last seed is not below the
            // first, so at least one seed runs and the division below is never by zero.
            for (int seed = firstSeed; seed <= seeds; ++seed) {
                const ClassCrossValidation cv = CrossValidateClasses(rows[t], build, v.means, v.tune, 10, seed, v.grid);
                cell.perSeed.push_back(100.0 * cv.confusion.Accuracy().value_or(0.0));
                // Each seed adds its share of the mean at once: with seeds 1 to 3, accuracies of
                // 90, 93 and 96 add 30, 31 and 32, which makes 93.
                cell.accuracy += cell.perSeed.back() / (seeds - firstSeed + 1);
                if (seed == firstSeed)
                    cell.chosen = cv.chosen;
            }
            // The numbers of all rows, from 0, as the training set for the model whose size is
            // reported.
            std::vector<int> all(rows[t].size());
            for (std::size_t r = 0; r < all.size(); ++r)
                all[r] = static_cast<int>(r);
            // Tuned once more on the whole table with a fixed seed, so the reported size does not
            // depend on which seeds the accuracy was measured with.
            const ClassMeans means = v.tune ? TuneMeans(rows[t], all, build, v.grid, kDefaultFoldSeed).chosen : v.means;
            cell.terms = VotingTerms(BuildModelsWithMeans(rows[t], all, build, means), means);
            // Each seed's figure too, so that runs of several seeds can be
            // compared table by table over any first seeds.
            std::string perSeed;
            for (double a : cell.perSeed)
                perSeed += " " + std::to_string(a);
            // Progress goes to stderr and leaves the Markdown on stdout whole. Each job prints its
            // line in one call, since stdio locks the stream for a call and the workers' lines
            // then do not mix.
            std::fprintf(stderr, "  %s %s %.2f (%d terms) seeds%s\n", tables[t].name.c_str(), v.name.c_str(),
                         cell.accuracy, cell.terms, perSeed.c_str());
        }
    };
    {
        // The threads are joined when the pool leaves this block, so every cell is finished before
        // the report reads it. The calling thread works as well, hence one thread fewer is
        // started; with 1 thread everything runs here.
        std::vector<std::jthread> pool;
        for (int w = 1; w < threads; ++w)
            pool.emplace_back(work);
        work();
    }

    std::printf("| table |");
    for (const Variant& v : variants)
        std::printf(" %s |", v.name.c_str());
    for (const char* peer : kPeers)
        std::printf(" %s |", peer);
    std::printf("\n|---|");
    for (std::size_t i = 0; i < variants.size() + std::size(kPeers); ++i)
        std::printf("---|");
    std::printf("\n");
    std::vector<double> sums(variants.size() + std::size(kPeers), 0.0);
    // Three more than the variants, for the three peers with a size.
    std::vector<int> sizes(variants.size() + 3, 0);
    std::vector<int> nearJRip(variants.size(), 0);
    for (std::size_t t = 0; t < tables.size(); ++t) {
        // "iris.txt" becomes "iris"; a name without a dot stays whole, because rfind then returns
        // npos.
        std::string name = tables[t].name.substr(0, tables[t].name.rfind('.'));
        std::printf("| %s (%zu × %zu) |", name.c_str(), rows[t].size(), rows[t].front().size());
        const double jrip = tables[t].peers["JRip_pct"];
        for (std::size_t v = 0; v < variants.size(); ++v) {
            std::printf(" %.1f (%d) |", cells[t][v].accuracy, cells[t][v].terms);
            sums[v] += cells[t][v].accuracy;
            sizes[v] += cells[t][v].terms;
            // Being better than JRip counts too, and the figures are compared unrounded: against
            // 94.0, an accuracy of 93.0 counts and 92.98 does not, though it prints as 93.0.
            nearJRip[v] += cells[t][v].accuracy >= jrip - 1.0;
        }
        for (std::size_t p = 0; p < std::size(kPeers); ++p) {
            const double accuracy = tables[t].peers[std::string(kPeers[p]) + "_pct"];
            sums[variants.size() + p] += accuracy;
            // These three positions must match the start of kPeers, as the size column is picked
            // by position.
            if (p < 3) {
                const char* size = p == 0 ? "JRip_rules" : p == 1 ? "J48_leaves" : "PART_rules";
                const int n = static_cast<int>(tables[t].peers[size]);
                sizes[variants.size() + p] += n;
                std::printf(" %.1f (%d) |", accuracy, n);
            } else {
                std::printf(" %.1f |", accuracy);
            }
        }
        std::printf("\n");
    }
    std::printf("| mean (size in all) |");
    // Accuracies are averaged over the tables while sizes are summed. The sums run two entries
    // longer than the sizes, for the peers without one.
    for (std::size_t i = 0; i < sums.size(); ++i) {
        if (i < sizes.size())
            std::printf(" %.2f (%d) |", sums[i] / tables.size(), sizes[i]);
        else
            std::printf(" %.2f |", sums[i] / tables.size());
    }
    std::printf("\n| within 1 point of JRip |");
    for (std::size_t v = 0; v < variants.size(); ++v)
        std::printf(" %d of %zu |", nearJRip[v], tables.size());
    std::printf("\n\nMeans chosen with the first seed, per fold:\n");
    for (std::size_t t = 0; t < tables.size(); ++t)
        for (std::size_t v = 0; v < variants.size(); ++v) {
            if (!variants[v].tune)
                continue;
            std::printf("  %s, %s:", tables[t].name.c_str(), variants[v].name.c_str());
            // Equal choices are counted together: if 7 of the 10 folds chose the same means and 3
            // others agreed on another, the line shows ×7 and ×3, sorted by text and not by count.
            std::map<std::string, int> counts;
            for (const ClassMeans& m : cells[t][v].chosen)
                ++counts[MeansText(m)];
            for (const auto& [text, n] : counts)
                std::printf(" %s ×%d;", text.c_str(), n);
            std::printf("\n");
        }
}

// The whole command on each set of cores (taskset), so that the pool of
// workers sees only those: a plain exact run of one value of the table
// (load, run, three files) beside --all-values --tune --cv 10 on the same
// table, run in turn so that a busy machine weighs on both alike; medians.
struct SpeedOptions {
    // Each entry is one taskset list, so "0,1" is a single set of two cores. An empty entry runs
    // without taskset.
    std::vector<std::string> cores{"0", "0,1", "0-7", "0-10"};
    // At least 1, which the command line enforces, because Median needs a value.
    int runs = 3;
    std::string tables;  // only the tables whose name holds this text
    std::string torv = TORV_EXECUTABLE;
    std::string before;  // another torv, whose cross-validation is timed beside this one's
    fs::path workDir = fs::temp_directory_path() / "torv-quality-speed";
};

// Takes its own copy to sort, so the caller's order is kept. The values must not be empty; an even
// count gives the upper of the two middle ones, so 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A file that cannot be opened gives an empty text, which AccuracyOf then shows as "?".
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The pooled accuracy line of a cross-validation's output.
std::string AccuracyOf(const std::string& output)
{
    // The last occurrence is taken, and 9 is the length of "accuracy ": from "accuracy 95.33 of"
    // comes "95.33". Without a space after the figure, substr runs to the end of the output.
    const auto at = output.rfind("accuracy ");
    return at == std::string::npos ? "?" : output.substr(at + 9, output.find(' ', at + 9) - at - 9);
}

// Times every chosen table on every set of cores and prints a row as soon as its runs are done.
// All runs share one output folder, so each result must be read before the next run overwrites it.
void Speed(const SpeedOptions& options)
{
    const BenchTable shapes[] = {
        {"reals", 10000, 20, BenchTable::Shape::Reals4, ""},
        {"levels4", 10000, 200, BenchTable::Shape::Levels4, ""},
        {"motifs", 10000, 200, BenchTable::Shape::Motifs, ""},
        // Small tables, where more cores must not cost more than they give.
        {"iris", 150, 5, BenchTable::Shape::Example, "iris.txt"},
        {"pima", 532, 8, BenchTable::Shape::Example, "pima.txt"},
    };
    fs::create_directories(options.workDir);
    const fs::path out = options.workDir / "out";
    fs::create_directories(out);
    if (options.before.empty())
        std::printf("| table | cores | one full run | `--all-values --tune --cv 10` | ratio | accuracy |\n"
                    "|---|---|---|---|---|---|\n");
    else
        std::printf("| table | cores | one full run | `--all-values --tune --cv 10` | ratio | accuracy | before | ratio | "
                    "accuracy |\n|---|---|---|---|---|---|---|---|---|\n");
    for (const BenchTable& shape : shapes) {
        // An empty filter is found at position 0 of any name and so keeps all tables.
        if (shape.name.find(options.tables) == std::string::npos)
            continue;
        const fs::path table = options.workDir / (shape.name + ".txt");
        // A table already in the folder is used again as it stands, so after a change to the
        // generator the old file has to be deleted. The unnamed stream closes at the end of the
        // statement, so the file is complete before torv opens it.
        if (!fs::exists(table))
            std::ofstream(table, std::ios::binary) << GenerateTable(shape, TORV_SOURCE_DIR "/examples");
        // The target is the last column, counted from 1.
        const std::string target = std::to_string(shape.cols);
        for (const std::string& cores : options.cores) {
            std::vector<std::string> taskset;
            if (!cores.empty())
                taskset = {"/usr/bin/taskset", "-c", cores};
            const auto command = [&](std::vector<std::string> args, const std::string& torv) {
                std::vector<std::string> full = taskset;
                full.push_back(torv);
                full.push_back(table.string());
                full.insert(full.end(), args.begin(), args.end());
                return full;
            };
            // A failed run ends the program with torv's own message, as its time would spoil the
            // median.
            const auto once = [&](const std::vector<std::string>& args, const std::string& torv) {
                const ChildUsage usage =
                    RunChild(command(args, torv), (out / "stdout").string(), (out / "stderr").string());
                if (usage.exitStatus != 0) {
                    std::fprintf(stderr, "torv_quality: torv failed on %s: %s\n", shape.name.c_str(),
                                 ReadText(out / "stderr").c_str());
                    std::exit(1);
                }
                return usage.seconds;
            };
            const std::vector<std::string> run{"--target", target, "--value", "1", "--out", out.string()};
            const std::vector<std::string> tuned{"--target", target, "--all-values", "--tune", "--cv", "10"};
            std::vector<double> runs;
            std::vector<double> validations;
            std::vector<double> earlier;
            std::string accuracy;
            std::string earlierAccuracy;
            for (int i = 0; i < options.runs; ++i) {
                runs.push_back(once(run, options.torv));
                validations.push_back(once(tuned, options.torv));
                // Read before the other torv runs, which writes to the same stdout file. The
                // accuracy shown is that of the last round.
                accuracy = AccuracyOf(ReadText(out / "stdout"));
                if (!options.before.empty()) {
                    earlier.push_back(once(tuned, options.before));
                    earlierAccuracy = AccuracyOf(ReadText(out / "stdout"));
                }
            }
            // Each command gets its own median, and the ratio is taken between the medians: 0.05 s
            // and 1.5 s give 30.0×.
            const double one = Median(runs);
            const double cv = Median(validations);
            std::printf("| %s (%d × %d) | %s | %.3f s | %.2f s | %.1f× | %s |", shape.name.c_str(), shape.rows,
                        shape.cols, cores.empty() ? "all" : cores.c_str(), one, cv, cv / one, accuracy.c_str());
            // Divided by this torv's full run as well, so the two ratios share a base and differ
            // only by the cross-validation.
            if (!earlier.empty())
                std::printf(" %.2f s | %.1f× | %s |", Median(earlier), Median(earlier) / one, earlierAccuracy.c_str());
            std::printf("\n");
            // Shows each row at once even when stdout goes to a file or pipe, where it would
            // otherwise wait in the buffer.
            std::fflush(stdout);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Before any table is held, so that a run's peak memory is its own.
    StartChildSpawner();
    std::string folder = "/work/shared/benchmarks/quality";
    std::vector<std::string> only;
    std::string tableFilter;
    // The last seed, not a count: with a first seed of 4 and this at 6, the three seeds 4, 5 and 6
    // run.
    int seeds = 3;
    int firstSeed = 1;
    int threads = 6;
    bool speed = false;
    SpeedOptions speedOptions;
    CLI::App app{"Accuracy of the class prediction by stratified 10-fold cross-validation, seeds 1 to 3, on the "
                 "tables of a development set beside the peers of its peers.tsv.",
                 "torv_quality"};
    app.add_option("FOLDER", folder, "the tables and their peers.tsv")->capture_default_str();
    // Names are split at commas here, unlike the --cores lists below, where a comma belongs to the
    // taskset list.
    app.add_option("--variants", only, "only these columns (exact, tune, boxes, boxes-soft, tune-boxes)")->delimiter(',');
    app.add_option("--tables", tableFilter, "only the tables whose name holds this text");
    app.add_option("--seeds", seeds, "the last fold seed")->capture_default_str();
    app.add_option("--first-seed", firstSeed, "the first fold seed, to add seeds to a run of fewer")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--threads", threads, "tables and variants measured side by side")->capture_default_str();
    app.add_flag("--speed", speed,
                 "time torv --all-values --tune --cv 10 on 10,000-row tables beside one full run instead");
    app.add_option("--cores", speedOptions.cores, "with --speed: run torv under taskset -c LIST, \"\" for all cores")
        ->capture_default_str();
    app.add_option("--runs", speedOptions.runs, "with --speed: runs of each command, the median is shown")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    app.add_option("--torv", speedOptions.torv, "with --speed: the torv to time")->capture_default_str();
    app.add_option("--before", speedOptions.before,
                   "with --speed: another torv whose --all-values --tune --cv 10 is timed beside, in turn");
    app.add_option("--dir", speedOptions.workDir, "with --speed: where the tables and results go")->capture_default_str();
    // A returned code means that the program should end here with it, before any measuring.
    if (const auto exitCode = ParseBenchOptions(app, argc, argv))
        return *exitCode;
    // The speed run shares only the table filter with the accuracy run; folder, variants, seeds
    // and threads have no effect on it.
    if (speed) {
        speedOptions.tables = tableFilter;
        Speed(speedOptions);
    }
    else
        Quality(folder, only, tableFilter, firstSeed, std::max(seeds, firstSeed), threads);
    return 0;
}
