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

// The information a wall keeps: p class rows of p + n inside, where there
// were p0 of p0 + n0.
double Gain(int p, int n, int p0, int n0)
{
    if (p == 0)
        return 0.0;
    return p * (std::log2(static_cast<double>(p) / (p + n)) - std::log2(static_cast<double>(p0) / (p0 + n0)));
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

}  // namespace

std::vector<BoxWall> GrowBox(const TableRows& rows, const std::vector<char>& inClass, const std::vector<int>& columns,
                             const std::vector<int>& grow)
{
    // Each column's grow rows sorted once; every wall then scans them in
    // that order, passing over the rows earlier walls left out.
    std::vector<std::vector<int>> sorted(columns.size(), grow);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const int col = columns[k];
        std::sort(sorted[k].begin(), sorted[k].end(), [&](int a, int b) {
            return rows[a][col] < rows[b][col] || (rows[a][col] == rows[b][col] && a < b);
        });
    }
    std::vector<char> inside(rows.size(), 0);
    for (int r : grow)
        inside[r] = 1;
    int p0 = 0;
    for (int r : grow)
        p0 += inClass[r] != 0;
    int n0 = static_cast<int>(grow.size()) - p0;
    std::vector<BoxWall> walls;
    while (n0 > 0 && p0 > 0) {
        double bestGain = 1e-9;
        BoxWall best;
        bool found = false;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const int col = columns[k];
            int p = 0;
            int n = 0;
            int previous = -1;  // the last row inside, in this column's order
            for (int r : sorted[k]) {
                if (!inside[r])
                    continue;
                if (previous >= 0 && rows[previous][col] != rows[r][col]) {
                    const double below = Gain(p, n, p0, n0);
                    const double above = Gain(p0 - p, n0 - n, p0, n0);
                    if (below > bestGain) {
                        bestGain = below;
                        best = WallBetween(col, true, rows[previous][col], rows[r][col]);
                        found = true;
                    }
                    if (above > bestGain) {
                        bestGain = above;
                        best = WallBetween(col, false, rows[previous][col], rows[r][col]);
                        found = true;
                    }
                }
                (inClass[r] ? p : n) += 1;
                previous = r;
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
    }
    return walls;
}

std::size_t PrunedLength(const TableRows& rows, const std::vector<char>& inClass, const std::vector<BoxWall>& walls,
                         const std::vector<int>& prune)
{
    if (prune.empty())
        return walls.size();
    std::size_t bestLength = std::min<std::size_t>(1, walls.size());
    double bestScore = -2.0;
    for (std::size_t length = 1; length <= walls.size(); ++length) {
        int p = 0;
        int n = 0;
        for (int r : prune)
            if (InBox(walls, length, rows[r]))
                (inClass[r] ? p : n) += 1;
        const double score = p + n == 0 ? -1.0 : static_cast<double>(p - n) / (p + n);
        if (score > bestScore) {
            bestScore = score;
            bestLength = length;
        }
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
        std::vector<BoxWall> walls = GrowBox(rows, inClass, columns, grow);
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
        std::erase_if(left, [&](int r) { return InBox(walls, walls.size(), rows[r]); });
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
