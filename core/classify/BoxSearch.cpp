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

// GrowBox on the grow rows already in each column's order. After each wall
// the rows it leaves out are dropped from every order, so that a scan
// passes only over the rows still inside.
std::vector<BoxWall> GrowSorted(const TableRows& rows, const std::vector<char>& inClass,
                                const std::vector<int>& columns, const std::vector<int>& grow,
                                std::vector<std::vector<Entry>> sorted)
{
    std::vector<char> inside(rows.size(), 0);
    for (int r : grow)
        inside[r] = 1;
    int p0 = 0;
    for (int r : grow)
        p0 += inClass[r] != 0;
    int n0 = static_cast<int>(grow.size()) - p0;
    std::vector<double> logs(grow.size() + 1, 0.0);
    for (std::size_t k = 1; k < logs.size(); ++k)
        logs[k] = std::log2(static_cast<double>(k));
    std::vector<BoxWall> walls;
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
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const int col = columns[k];
            const std::vector<Entry>& order = sorted[k];
            int p = 0;
            int n = 0;
            for (std::size_t i = 0; i < order.size(); ++i) {
                if (i > 0 && order[i - 1].value != order[i].value) {
                    const double below = gain(p, n, bestGain);
                    if (below > bestGain) {
                        bestGain = below;
                        best = WallBetween(col, true, order[i - 1].value, order[i].value);
                        found = true;
                    }
                    const double above = gain(p0 - p, n0 - n, bestGain);
                    if (above > bestGain) {
                        bestGain = above;
                        best = WallBetween(col, false, order[i - 1].value, order[i].value);
                        found = true;
                    }
                }
                (order[i].inClass ? p : n) += 1;
            }
        }
        if (!found)
            break;
        walls.push_back(best);
        for (int r : grow)
            if (inside[r] && !best.Admits(rows[r][best.column])) {
                inside[r] = 0;
                (inClass[r] ? p0 : n0) -= 1;
            }
        for (std::vector<Entry>& order : sorted)
            std::erase_if(order, [&](const Entry& e) { return !inside[e.row]; });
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
    return GrowSorted(rows, inClass, columns, grow, std::move(sorted));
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

std::vector<Term> SearchBoxes(const TableRows& rows, const std::vector<char>& inClass, const std::vector<int>& columns,
                              const BoxSearchOptions& options)
{
    std::mt19937_64 random(options.seed);
    std::vector<int> left(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        left[r] = static_cast<int>(r);
    // Each column's rows sorted once; a box's grow rows keep that order, and
    // covered rows leave it.
    std::vector<std::vector<Entry>> order(columns.size());
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const int col = columns[k];
        for (std::size_t r = 0; r < rows.size(); ++r)
            order[k].push_back(Entry{rows[r][col], static_cast<int>(r), inClass[r]});
        std::sort(order[k].begin(), order[k].end(), Before);
    }
    std::vector<char> isGrow(rows.size(), 0);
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
        for (int r : grow)
            isGrow[r] = 1;
        std::vector<std::vector<Entry>> sorted(columns.size());
        for (std::size_t k = 0; k < columns.size(); ++k) {
            sorted[k].reserve(grow.size());
            for (const Entry& e : order[k])
                if (isGrow[e.row])
                    sorted[k].push_back(e);
        }
        for (int r : grow)
            isGrow[r] = 0;
        std::vector<BoxWall> walls = GrowSorted(rows, inClass, columns, grow, std::move(sorted));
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
