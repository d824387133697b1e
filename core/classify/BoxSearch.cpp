#include "BoxSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace torv {

namespace {

bool InBox(const std::vector<BoxWall>& walls, std::size_t count, const std::vector<double>& row)
{
    for (std::size_t w = 0; w < count; ++w)
        if (!walls[w].Admits(row[walls[w].column]))
            return false;
    return true;
}

// A wall between two neighbouring values a < b, midway, on the side that
// keeps the given one even where no double lies strictly between them.
BoxWall WallBetween(int column, bool upper, double a, double b)
{
    const double mid = a + (b - a) / 2.0;
    if (upper)
        return mid < b ? BoxWall{column, true, mid, true} : BoxWall{column, true, b, false};
    return mid > a ? BoxWall{column, false, mid, true} : BoxWall{column, false, a, false};
}

// Fisher-Yates over a generator whose sequence the standard fixes, so that
// the same seed gives the same boxes everywhere.
void Shuffle(std::vector<int>& items, std::mt19937_64& random)
{
    for (std::size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[random() % i]);
}

// One row in a column's order: its value there, its index, its class.
struct Entry {
    double value;
    int row;
    char inClass;
};

bool Before(const Entry& a, const Entry& b)
{
    return a.value < b.value || (a.value == b.value && a.row < b.row);
}

// The rows inside a growing box by column: each column's distinct values
// among them, ascending, as bins of class and other rows. A wall's scan
// then passes over values instead of rows, and a row that a wall leaves
// out costs one count per column.
struct Bin {
    double low;   // the first value of the bin in the column's order
    double high;  // its last, equal to low unless the two are zeros of both signs
    int p;
    int n;
};

// What growing a box needs beyond its rows, kept from box to box so that
// its memory is taken once.
struct GrowScratch {
    std::vector<std::vector<Bin>> bins;  // per searched column
    std::vector<int> binOf;              // [slot * columns + k]: a grow row's bin in column k
    std::vector<int> slot;               // per table row: its place among the grow rows, -1 for none
};

// GrowBox over the rows of order (each column's rows in its order) that are
// grow rows.
std::vector<BoxWall> GrowBinned(const TableRows& rows, const std::vector<char>& inClass,
                                const std::vector<int>& columns, const std::vector<int>& grow,
                                const std::vector<std::vector<Entry>>& order, GrowScratch& scratch)
{
    const std::size_t width = columns.size();
    std::vector<int>& slot = scratch.slot;
    slot.assign(rows.size(), -1);
    for (std::size_t g = 0; g < grow.size(); ++g)
        slot[grow[g]] = static_cast<int>(g);
    std::vector<int>& binOf = scratch.binOf;
    binOf.resize(grow.size() * width);
    std::vector<std::vector<Bin>>& bins = scratch.bins;
    bins.resize(width);
    for (std::size_t k = 0; k < width; ++k) {
        std::vector<Bin>& column = bins[k];
        column.clear();
        for (const Entry& e : order[k]) {
            const int s = slot[e.row];
            if (s < 0)
                continue;
            if (column.empty() || column.back().high != e.value)
                column.push_back(Bin{e.value, e.value, 0, 0});
            column.back().high = e.value;
            (e.inClass ? column.back().p : column.back().n) += 1;
            binOf[s * width + k] = static_cast<int>(column.size()) - 1;
        }
    }

    std::vector<int> inside(grow.size());
    for (std::size_t g = 0; g < grow.size(); ++g)
        inside[g] = static_cast<int>(g);
    std::size_t insideAtCompaction = inside.size();
    int p0 = 0;
    for (int r : grow)
        p0 += inClass[r] != 0;
    int n0 = static_cast<int>(grow.size()) - p0;
    std::vector<double> logs(grow.size() + 1, 0.0);
    for (std::size_t k = 1; k < logs.size(); ++k)
        logs[k] = std::log2(static_cast<double>(k));
    std::vector<BoxWall> walls;
    std::vector<std::vector<int>> renumbered(width);
    while (n0 > 0 && p0 > 0) {
        const double base = std::log2(static_cast<double>(p0) / (p0 + n0));
        // The gain of a side that keeps p of p + n, computed in full only
        // where log2(p) - log2(p + n) from the table, off by far less than
        // the margin, does not already leave it below the best.
        const auto gain = [&](int p, int n, double best) {
            if (p == 0)
                return 0.0;
            if (p * (logs[p] - logs[p + n] - base) + 1e-9 * (p + 1) <= best)
                return 0.0;
            return p * (std::log2(static_cast<double>(p) / (p + n)) - base);
        };
        double bestGain = 1e-9;
        BoxWall best;
        bool found = false;
        for (std::size_t k = 0; k < width; ++k) {
            const int col = columns[k];
            int p = 0;
            int n = 0;
            const Bin* before = nullptr;
            for (const Bin& bin : bins[k]) {
                if (bin.p + bin.n == 0)
                    continue;
                if (before) {
                    const double below = gain(p, n, bestGain);
                    if (below > bestGain) {
                        bestGain = below;
                        best = WallBetween(col, true, before->high, bin.low);
                        found = true;
                    }
                    const double above = gain(p0 - p, n0 - n, bestGain);
                    if (above > bestGain) {
                        bestGain = above;
                        best = WallBetween(col, false, before->high, bin.low);
                        found = true;
                    }
                }
                p += bin.p;
                n += bin.n;
                before = &bin;
            }
        }
        if (!found)
            break;
        walls.push_back(best);
        std::erase_if(inside, [&](int g) {
            const int r = grow[g];
            if (best.Admits(rows[r][best.column]))
                return false;
            const int* of = &binOf[g * width];
            if (inClass[r]) {
                --p0;
                for (std::size_t k = 0; k < width; ++k)
                    --bins[k][of[k]].p;
            } else {
                --n0;
                for (std::size_t k = 0; k < width; ++k)
                    --bins[k][of[k]].n;
            }
            return true;
        });
        // Once half the rows are gone, the emptied bins go too, so that a
        // scan keeps to the values still inside.
        if (2 * inside.size() < insideAtCompaction) {
            insideAtCompaction = inside.size();
            for (std::size_t k = 0; k < width; ++k) {
                std::vector<Bin>& column = bins[k];
                std::vector<int>& to = renumbered[k];
                to.assign(column.size(), -1);
                std::size_t kept = 0;
                for (std::size_t b = 0; b < column.size(); ++b)
                    if (column[b].p + column[b].n > 0) {
                        to[b] = static_cast<int>(kept);
                        column[kept++] = column[b];
                    }
                column.resize(kept);
            }
            for (int g : inside) {
                int* of = &binOf[g * width];
                for (std::size_t k = 0; k < width; ++k)
                    of[k] = renumbered[k][of[k]];
            }
        }
    }
    return walls;
}

}  // namespace

std::vector<BoxWall> GrowBox(const TableRows& rows, const std::vector<char>& inClass, const std::vector<int>& columns,
                             const std::vector<int>& grow)
{
    std::vector<std::vector<Entry>> sorted(columns.size());
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const int col = columns[k];
        for (int r : grow)
            sorted[k].push_back(Entry{rows[r][col], r, inClass[r]});
        std::sort(sorted[k].begin(), sorted[k].end(), Before);
    }
    GrowScratch scratch;
    return GrowBinned(rows, inClass, columns, grow, sorted, scratch);
}

std::size_t PrunedLength(const TableRows& rows, const std::vector<char>& inClass, const std::vector<BoxWall>& walls,
                         const std::vector<int>& prune)
{
    if (prune.empty())
        return walls.size();
    // A row is inside the first `length` walls when the first wall that
    // leaves it out comes later: one pass per row counts every length.
    std::vector<int> outAtP(walls.size() + 1, 0);
    std::vector<int> outAtN(walls.size() + 1, 0);
    for (int r : prune) {
        std::size_t w = 0;
        while (w < walls.size() && walls[w].Admits(rows[r][walls[w].column]))
            ++w;
        (inClass[r] ? outAtP : outAtN)[w] += 1;
    }
    int p = 0;
    int n = 0;
    for (int r : prune)
        (inClass[r] ? p : n) += 1;
    p -= outAtP[0];
    n -= outAtN[0];
    std::size_t bestLength = std::min<std::size_t>(1, walls.size());
    double bestScore = -2.0;
    for (std::size_t length = 1; length <= walls.size(); ++length) {
        const double score = p + n == 0 ? -1.0 : static_cast<double>(p - n) / (p + n);
        if (score > bestScore) {
            bestScore = score;
            bestLength = length;
        }
        p -= outAtP[length];
        n -= outAtN[length];
    }
    return bestLength;
}

ColumnOrders SortColumns(const TableRows& rows, const std::vector<int>& columns)
{
    ColumnOrders orders(columns.size());
    std::vector<Entry> sorted(rows.size());
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const int col = columns[k];
        for (std::size_t r = 0; r < rows.size(); ++r)
            sorted[r] = Entry{rows[r][col], static_cast<int>(r), 0};
        std::sort(sorted.begin(), sorted.end(), Before);
        orders[k].reserve(rows.size());
        for (const Entry& e : sorted)
            orders[k].push_back(e.row);
    }
    return orders;
}

std::vector<Term> SearchBoxes(const TableRows& rows, const std::vector<char>& inClass, const std::vector<int>& columns,
                              const BoxSearchOptions& options)
{
    return SearchBoxes(rows, inClass, columns, SortColumns(rows, columns), options);
}

std::vector<Term> SearchBoxes(const TableRows& rows, const std::vector<char>& inClass, const std::vector<int>& columns,
                              const ColumnOrders& orders, const BoxSearchOptions& options)
{
    std::mt19937_64 random(options.seed);
    std::vector<int> left(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        left[r] = static_cast<int>(r);
    // A box's grow rows keep each column's order, and covered rows leave it.
    std::vector<std::vector<Entry>> order(columns.size());
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const int col = columns[k];
        order[k].reserve(rows.size());
        for (int r : orders[k])
            order[k].push_back(Entry{rows[r][col], r, inClass[r]});
    }
    GrowScratch scratch;
    std::vector<std::vector<BoxWall>> boxes;
    for (;;) {
        std::vector<int> classRows;
        std::vector<int> otherRows;
        for (int r : left)
            (inClass[r] ? classRows : otherRows).push_back(r);
        if (classRows.empty())
            break;
        // Each part split alike, so that grow and prune rows hold the class
        // in the same share.
        std::vector<int> grow;
        std::vector<int> prune;
        for (std::vector<int>* part : {&classRows, &otherRows}) {
            Shuffle(*part, random);
            const auto held = static_cast<std::size_t>(std::floor(options.pruneShare * part->size()));
            prune.insert(prune.end(), part->begin(), part->begin() + held);
            grow.insert(grow.end(), part->begin() + held, part->end());
        }
        std::vector<BoxWall> walls = GrowBinned(rows, inClass, columns, grow, order, scratch);
        // A box without walls would hold every row; it is one only when no
        // other class is left to keep out.
        if (walls.empty() && !otherRows.empty())
            break;
        walls.resize(PrunedLength(rows, inClass, walls, prune));
        int p = 0;
        int n = 0;
        for (int r : prune)
            if (InBox(walls, walls.size(), rows[r]))
                (inClass[r] ? p : n) += 1;
        if (p + n > 0 && p < n)
            break;
        int covered = 0;
        for (int r : classRows)
            covered += InBox(walls, walls.size(), rows[r]);
        // A box of one row is a sliver: the rows left are strays.
        if (covered < 2)
            break;
        std::vector<char> covers(rows.size(), 0);
        std::erase_if(left, [&](int r) {
            covers[r] = InBox(walls, walls.size(), rows[r]);
            return covers[r] != 0;
        });
        for (std::vector<Entry>& column : order)
            std::erase_if(column, [&](const Entry& e) { return covers[e.row] != 0; });
        boxes.push_back(std::move(walls));
    }

    std::vector<Term> terms;
    constexpr double kOpen = std::numeric_limits<double>::infinity();
    for (const std::vector<BoxWall>& walls : boxes) {
        Term term;
        std::vector<int> bounded;
        for (const BoxWall& w : walls)
            bounded.push_back(w.column);
        std::sort(bounded.begin(), bounded.end());
        bounded.erase(std::unique(bounded.begin(), bounded.end()), bounded.end());
        for (int col : bounded) {
            Factor f{col + 1, -kOpen, true, kOpen, true};
            for (const BoxWall& w : walls) {
                if (w.column != col)
                    continue;
                // Later walls lie inside earlier ones: each was chosen among
                // the rows the others left.
                if (w.upper && (w.at < f.upper || (w.at == f.upper && !w.inclusive))) {
                    f.upper = w.at;
                    f.upperInclusive = w.inclusive;
                }
                if (!w.upper && (w.at > f.lower || (w.at == f.lower && !w.inclusive))) {
                    f.lower = w.at;
                    f.lowerInclusive = w.inclusive;
                }
            }
            term.factors.push_back(f);
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (!InBox(walls, walls.size(), rows[r]))
                continue;
            (inClass[r] ? term.rows : term.nonTargetRows).push_back(static_cast<int>(r) + 1);
        }
        term.rank = static_cast<unsigned>(term.rows.size());
        terms.push_back(std::move(term));
    }
    std::stable_sort(terms.begin(), terms.end(), [](const Term& a, const Term& b) { return a.rank > b.rank; });
    for (std::size_t t = 0; t < terms.size(); ++t)
        terms[t].number = static_cast<int>(t) + 1;
    return terms;
}

}  // namespace torv
