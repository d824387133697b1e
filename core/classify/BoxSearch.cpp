#include "BoxSearch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <random>

namespace torv {

namespace {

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

// One row in a column's order: its value there and its index.
struct Entry {
    double value;
    int row;
};

bool Before(const Entry& a, const Entry& b)
{
    return a.value < b.value || (a.value == b.value && a.row < b.row);
}

// A key whose unsigned order is the order of the values, equal values
// (zeros of both signs among them) having equal keys.
std::uint64_t OrderKey(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// Sorts order by keys, a byte at a time from the lowest: each pass is
// stable, so that rows of equal values stay in row order, as Before has
// them; a byte every key shares is passed over. A column of a few small
// whole numbers then costs two passes.
void RadixSort(std::vector<std::uint64_t>& keys, std::vector<int>& order, std::vector<std::uint64_t>& keysSwap,
               std::vector<int>& orderSwap)
{
    if (keys.empty())
        return;
    std::uint64_t differ = 0;
    for (const std::uint64_t key : keys)
        differ |= key ^ keys.front();
    for (int shift = 0; shift < 64; shift += 8) {
        if (((differ >> shift) & 0xff) == 0)
            continue;
        std::size_t count[257] = {};
        for (const std::uint64_t key : keys)
            ++count[((key >> shift) & 0xff) + 1];
        for (int b = 0; b < 256; ++b)
            count[b + 1] += count[b];
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::size_t to = count[(keys[i] >> shift) & 0xff]++;
            keysSwap[to] = keys[i];
            orderSwap[to] = order[i];
        }
        keys.swap(keysSwap);
        order.swap(orderSwap);
    }
}

// The rows inside a growing box by column: each column's distinct values
// among them, ascending, as bins of class and other rows. A wall's scan
// then passes over values instead of rows, and a row that a wall leaves
// out costs one count per column.
struct Bin {
    int p;
    int n;
    int value;  // its place among the values of all columns (RankedColumns)
};

// A value's rows among the grow rows while the bins are made, and then
// its bin, through which a row that a wall leaves out finds its bins.
struct Tally {
    int p = 0;
    int n = 0;
    int bin = 0;
};

// What growing a box needs beyond its rows, kept from box to box so that
// its memory is taken once. Every column's bins lie in one array, column
// after column.
struct GrowScratch {
    std::vector<Bin> bins;
    std::vector<std::size_t> binStart;  // per column, where its bins start; one more for the end
    std::vector<Tally> tally;           // per value of any column; zero between boxes
    std::vector<std::uint64_t> held;    // a bit per value that some grow row holds
    std::vector<int> rowOf;             // per grow row, its row
    std::vector<char> isGrow;           // per row, whether it is a grow row
    std::vector<int> marked;            // the columns whose values held are marked in held
    std::vector<Tally> blockSums;       // per kScanBlock bins, their rows (bin unused)
};

// The bins a scan may pass over at once.
constexpr std::size_t kScanBlock = 16;

// The most values a column may have for its bins to be found by reading
// its whole tally rather than from the bits of the values held.
constexpr std::size_t kWholeTally = 64;

// The rows not yet covered by a class's boxes, counted by value as the
// search sets covered rows aside: the grow rows of a box are these less its
// prune rows, fewer to count than the grow rows themselves.
struct LeftRows {
    std::vector<Tally> tally;         // per value, its rows left (bin unused)
    std::vector<std::uint64_t> held;  // a bit per value that some row left holds

    // Every row, from the rows of each value and those of the class.
    LeftRows(const RankedColumns& ranked, const std::vector<char>& inClass)
        : tally(ranked.low.size()), held((ranked.low.size() + 63) / 64, ~std::uint64_t{0})
    {
        const std::size_t width = ranked.start.size() - 1;
        for (std::size_t r = 0; r < inClass.size(); ++r)
            if (inClass[r])
                for (std::size_t k = 0; k < width; ++k)
                    ++tally[ranked.rank[r * width + k]].p;
        for (std::size_t v = 0; v < tally.size(); ++v)
            tally[v].n = ranked.rows[v] - tally[v].p;
        if (tally.size() % 64 != 0)
            held.back() = (std::uint64_t{1} << (tally.size() % 64)) - 1;
    }

    void Remove(const RankedColumns& ranked, const std::vector<char>& inClass, int r)
    {
        const std::size_t width = ranked.start.size() - 1;
        for (std::size_t k = 0; k < width; ++k) {
            const int v = ranked.rank[static_cast<std::size_t>(r) * width + k];
            Tally& t = tally[v];
            (inClass[r] ? t.p : t.n) -= 1;
            if (t.p + t.n == 0)
                held[v / 64] &= ~(std::uint64_t{1} << (v % 64));
        }
    }
};

// GrowBox with the columns ranked. left, when given, holds the grow rows
// and the prune rows together.
std::vector<BoxWall> GrowBinned(const std::vector<char>& inClass, const std::vector<int>& columns,
                                const std::vector<int>& grow, const RankedColumns& ranked, GrowScratch& scratch,
                                const LeftRows* left = nullptr, const std::vector<int>& prune = {})
{
    const std::size_t width = columns.size();
    const std::size_t values = ranked.low.size();
    std::vector<Bin>& bins = scratch.bins;
    std::vector<std::size_t>& binStart = scratch.binStart;
    std::vector<Tally>& tally = scratch.tally;
    std::vector<std::uint64_t>& held = scratch.held;
    // The rows in table order, so that their ranks are read in the order
    // they lie in memory; which row is which grow row changes no wall.
    std::vector<int>& rowOf = scratch.rowOf;
    std::vector<char>& isGrow = scratch.isGrow;
    isGrow.assign(inClass.size(), 0);
    for (int r : grow)
        isGrow[r] = 1;
    rowOf.clear();
    for (std::size_t r = 0; r < isGrow.size(); ++r)
        if (isGrow[r])
            rowOf.push_back(static_cast<int>(r));
    tally.resize(values);
    held.resize((values + 63) / 64);
    // A column of few values has its tally read whole when the bins are
    // made; only the others mark the values their rows hold, so that a
    // count of a few values costs no bit.
    std::vector<Tally>& blockSums = scratch.blockSums;
    std::vector<int>& marked = scratch.marked;
    marked.clear();
    for (std::size_t k = 0; k < width; ++k)
        if (ranked.start[k + 1] - ranked.start[k] > kWholeTally)
            marked.push_back(static_cast<int>(k));
    // Adds a row's values to the tally.
    const auto count = [&](int r) {
        const int* rank = &ranked.rank[static_cast<std::size_t>(r) * width];
        const bool in = inClass[r] != 0;
        for (std::size_t k = 0; k < width; ++k)
            (in ? tally[rank[k]].p : tally[rank[k]].n) += 1;
        for (const int k : marked) {
            const int v = rank[k];
            held[v / 64] |= std::uint64_t{1} << (v % 64);
        }
    };
    // The bins of the values counted, a value of no rows left out, in
    // ascending order of column and value; every tally and bit is cleared.
    const auto makeBins = [&] {
        bins.clear();
        binStart.assign(width + 1, 0);
        const auto take = [&](std::size_t v) {
            Tally& t = tally[v];
            if (t.p + t.n == 0)
                return;
            t.bin = static_cast<int>(bins.size());
            bins.push_back(Bin{t.p, t.n, static_cast<int>(v)});
            t.p = 0;
            t.n = 0;
        };
        for (std::size_t k = 0; k < width; ++k) {
            const std::size_t first = ranked.start[k];
            const std::size_t end = ranked.start[k + 1];
            if (end - first <= kWholeTally) {
                // No bit of its values is marked in held: nothing to clear there.
                for (std::size_t v = first; v < end; ++v)
                    take(v);
            } else {
                // A column of many values costs the values the rows hold.
                for (std::size_t word = first / 64; word <= (end - 1) / 64; ++word) {
                    std::uint64_t mask = ~std::uint64_t{0};
                    if (word == first / 64)
                        mask &= ~std::uint64_t{0} << (first % 64);
                    if (word == (end - 1) / 64 && end % 64 != 0)
                        mask &= (std::uint64_t{1} << (end % 64)) - 1;
                    for (std::uint64_t bits = held[word] & mask; bits != 0; bits &= bits - 1)
                        take(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
                    held[word] &= ~mask;
                }
            }
            binStart[k + 1] = bins.size();
        }
    };
    // The bins of the given grow rows, from nothing.
    const auto fill = [&](const std::vector<int>& rowsInside) {
        for (int g : rowsInside)
            count(rowOf[g]);
        makeBins();
    };

    std::vector<int> inside(rowOf.size());
    for (std::size_t g = 0; g < rowOf.size(); ++g)
        inside[g] = static_cast<int>(g);
    if (left) {
        // The prune rows counted off, then the bins of the rows left less
        // them, in one pass over the values the rows left hold, which hold
        // every value of a prune row.
        for (int r : prune) {
            const int* rank = &ranked.rank[static_cast<std::size_t>(r) * width];
            const bool in = inClass[r] != 0;
            for (std::size_t k = 0; k < width; ++k)
                (in ? tally[rank[k]].p : tally[rank[k]].n) -= 1;
        }
        bins.clear();
        binStart.assign(width + 1, 0);
        std::size_t k = 0;
        for (std::size_t word = 0; word < left->held.size(); ++word)
            for (std::uint64_t bits = left->held[word]; bits != 0; bits &= bits - 1) {
                const std::size_t v = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                while (v >= ranked.start[k + 1])
                    binStart[++k] = bins.size();
                Tally& t = tally[v];
                const Bin bin{left->tally[v].p + t.p, left->tally[v].n + t.n, static_cast<int>(v)};
                t.p = 0;
                t.n = 0;
                if (bin.p + bin.n == 0)
                    continue;
                t.bin = static_cast<int>(bins.size());
                bins.push_back(bin);
            }
        while (k < width)
            binStart[++k] = bins.size();
    } else {
        fill(inside);
    }
    std::size_t insideAtCompaction = inside.size();
    const auto compact = [&] {
        std::size_t kept = 0;
        std::size_t c = 0;
        for (std::size_t b = 0; b < bins.size(); ++b) {
            while (b == binStart[c])
                binStart[c++] = kept;
            if (bins[b].p + bins[b].n > 0)
                bins[kept++] = bins[b];
        }
        while (c <= width)
            binStart[c++] = kept;
        bins.resize(kept);
        for (std::size_t b = 0; b < kept; ++b)
            tally[bins[b].value].bin = static_cast<int>(b);
    };
    int p0 = 0;
    for (int r : rowOf)
        p0 += inClass[r] != 0;
    int n0 = static_cast<int>(grow.size()) - p0;
    std::vector<double> logs(grow.size() + 1, 0.0);
    for (std::size_t i = 1; i < logs.size(); ++i)
        logs[i] = std::log2(static_cast<double>(i));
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
        // Whether no wall whose side keeps at most pHigh class rows and at
        // least nLow others can gain more than best: the gain falls as the
        // others grow, and it is convex in p and 0 at p = 0, so that where
        // it is above 0 it grows with p.
        const auto below = [&](int pHigh, int nLow, double best) {
            return pHigh == 0 || pHigh * (logs[pHigh] - logs[pHigh + nLow] - base) + 1e-9 * (pHigh + 1) <= best;
        };
        // The rows of each block of bins, for a scan to pass over a block
        // none of whose walls can be the best.
        blockSums.resize((bins.size() + kScanBlock - 1) / kScanBlock);
        for (std::size_t b = 0; b < bins.size(); b += kScanBlock) {
            Tally& sum = blockSums[b / kScanBlock];
            sum.p = 0;
            sum.n = 0;
            for (std::size_t i = b; i < std::min(bins.size(), b + kScanBlock); ++i) {
                sum.p += bins[i].p;
                sum.n += bins[i].n;
            }
        }
        double bestGain = 1e-9;
        BoxWall best;
        bool found = false;
        // The wall as bins: the rows of bins before bestBin in column
        // bestColumn lie below it, the others above.
        std::size_t bestColumn = 0;
        int bestBin = 0;
        int keptP = 0;  // the class rows and the other rows the best wall keeps
        int keptN = 0;
        for (std::size_t c = 0; c < width; ++c) {
            const int col = columns[c];
            int p = 0;
            int n = 0;
            const Bin* before = nullptr;
            for (std::size_t b = binStart[c]; b < binStart[c + 1]; ++b) {
                if (b % kScanBlock == 0 && b + kScanBlock <= binStart[c + 1]) {
                    // Every wall before a bin of the block keeps, below
                    // it, the rows before the block and some of its own.
                    const Tally& sum = blockSums[b / kScanBlock];
                    if (below(p + sum.p, n, bestGain) && below(p0 - p, n0 - n - sum.n, bestGain)) {
                        p += sum.p;
                        n += sum.n;
                        for (std::size_t i = b + kScanBlock; i > b; --i)
                            if (bins[i - 1].p + bins[i - 1].n > 0) {
                                before = &bins[i - 1];
                                break;
                            }
                        b += kScanBlock - 1;
                        continue;
                    }
                }
                const Bin& bin = bins[b];
                if (bin.p + bin.n == 0)
                    continue;
                if (before) {
                    // The box kept below the wall between before and bin, then above it.
                    const auto consider = [&](double sideGain, bool upper, int sideP, int sideN) {
                        if (sideGain <= bestGain)
                            return;
                        keptP = sideP;
                        keptN = sideN;
                        bestGain = sideGain;
                        best = WallBetween(col, upper, ranked.high[before->value], ranked.low[bin.value]);
                        bestColumn = c;
                        bestBin = static_cast<int>(b);
                        found = true;
                    };
                    consider(gain(p, n, bestGain), true, p, n);
                    consider(gain(p0 - p, n0 - n, bestGain), false, p0 - p, n0 - n);
                }
                p += bin.p;
                n += bin.n;
                before = &bin;
            }
        }
        if (!found)
            break;
        walls.push_back(best);
        const int wallValue = bins[bestBin].value;
        const auto kept = [&](int g) {
            return (ranked.rank[static_cast<std::size_t>(rowOf[g]) * width + bestColumn] < wallValue) == best.upper;
        };
        // A wall that leaves out more rows than it keeps: the bins are
        // filled again from the rows kept, which costs less than taking
        // out the others, and holds no emptied bin.
        if (keptP + keptN < static_cast<int>(inside.size()) - (keptP + keptN)) {
            std::erase_if(inside, [&](int g) { return !kept(g); });
            p0 = keptP;
            n0 = keptN;
            fill(inside);
            insideAtCompaction = inside.size();
            continue;
        }
        std::erase_if(inside, [&](int g) {
            if (kept(g))
                return false;
            const int r = rowOf[g];
            const int* rank = &ranked.rank[static_cast<std::size_t>(r) * width];
            if (inClass[r]) {
                --p0;
                for (std::size_t c = 0; c < width; ++c)
                    --bins[tally[rank[c]].bin].p;
            } else {
                --n0;
                for (std::size_t c = 0; c < width; ++c)
                    --bins[tally[rank[c]].bin].n;
            }
            return true;
        });
        // Once half the rows are gone, the emptied bins go too, so that a
        // scan keeps to the values still inside.
        if (2 * inside.size() < insideAtCompaction) {
            insideAtCompaction = inside.size();
            compact();
        }
    }
    return walls;
}

}  // namespace

std::vector<BoxWall> GrowBox(const TableRows& rows, const std::vector<char>& inClass, const std::vector<int>& columns,
                             const std::vector<int>& grow)
{
    GrowScratch scratch;
    return GrowBinned(inClass, columns, grow, RankColumns(rows, columns), scratch);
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

RankedColumns RankColumns(const TableRows& rows, const std::vector<int>& columns)
{
    RankedColumns ranked;
    const std::size_t width = columns.size();
    ranked.rank.resize(rows.size() * width);
    ranked.start.push_back(0);
    // The values column by column, read row by row once: a column read
    // from the rows would take a row's memory for each of its values.
    const std::size_t n = rows.size();
    std::vector<double> byColumn(n * width);
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t k = 0; k < width; ++k)
            byColumn[k * n + r] = rows[r][columns[k]];
    std::vector<Entry> sorted(n);
    std::vector<std::uint64_t> keys(n);
    std::vector<std::uint64_t> keysSwap(n);
    std::vector<int> order(n);
    std::vector<int> orderSwap(n);
    for (std::size_t k = 0; k < width; ++k) {
        const double* values = byColumn.data() + k * n;
        bool ordered = true;
        for (std::size_t r = 0; r < n; ++r) {
            ordered = ordered && !std::isnan(values[r]);
            ranked.negativeZeros = ranked.negativeZeros || (values[r] == 0.0 && std::signbit(values[r]));
            keys[r] = OrderKey(values[r]);
            order[r] = static_cast<int>(r);
        }
        if (ordered) {
            RadixSort(keys, order, keysSwap, orderSwap);
            for (std::size_t i = 0; i < n; ++i)
                sorted[i] = Entry{values[order[i]], order[i]};
        } else {
            for (std::size_t r = 0; r < n; ++r)
                sorted[r] = Entry{values[r], static_cast<int>(r)};
            std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return Before(a, b); });
        }
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (i == 0 || sorted[i - 1].value != sorted[i].value) {
                ranked.low.push_back(sorted[i].value);
                ranked.high.push_back(sorted[i].value);
                ranked.rows.push_back(0);
            }
            ranked.high.back() = sorted[i].value;
            ++ranked.rows.back();
            ranked.rank[static_cast<std::size_t>(sorted[i].row) * width + k] = static_cast<int>(ranked.low.size()) - 1;
        }
        ranked.start.push_back(ranked.low.size());
    }
    return ranked;
}

RankedColumns RanksOfRows(const RankedColumns& whole, const TableRows& table, const std::vector<int>& columns,
                          const std::vector<int>& rows)
{
    const std::size_t width = columns.size();
    const std::size_t places = whole.low.size();
    RankedColumns ranked;
    ranked.rank.resize(rows.size() * width);
    // How many of the rows hold each place of the whole table, with a bit
    // per place held; then each held place's number among the held ones,
    // column by column, found from the bits, so that a few rows of a large
    // table cost the places they hold.
    std::vector<int> renumber(places, 0);
    std::vector<std::uint64_t> held((places + 63) / 64, 0);
    for (const int r : rows) {
        const int* own = &whole.rank[static_cast<std::size_t>(r) * width];
        for (std::size_t k = 0; k < width; ++k) {
            ++renumber[own[k]];
            held[own[k] / 64] |= std::uint64_t{1} << (own[k] % 64);
        }
    }
    ranked.start.push_back(0);
    // The first and last value of a place of zeros of both signs depend on
    // the rows that hold it: those are read again from the rows.
    std::vector<char> mixed;
    std::size_t k = 0;
    for (std::size_t word = 0; word < held.size(); ++word)
        for (std::uint64_t bits = held[word]; bits != 0; bits &= bits - 1) {
            const std::size_t v = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            while (v >= whole.start[k + 1]) {
                ranked.start.push_back(ranked.low.size());
                ++k;
            }
            const int count = renumber[v];
            renumber[v] = static_cast<int>(ranked.low.size());
            ranked.low.push_back(whole.low[v]);
            ranked.high.push_back(whole.high[v]);
            ranked.rows.push_back(count);
            mixed.push_back(whole.negativeZeros && whole.low[v] == 0.0);
        }
    while (k < width) {
        ranked.start.push_back(ranked.low.size());
        ++k;
    }
    std::vector<char> seen(mixed.size(), 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int* own = &whole.rank[static_cast<std::size_t>(rows[i]) * width];
        int* to = &ranked.rank[i * width];
        for (std::size_t k = 0; k < width; ++k) {
            const int v = renumber[own[k]];
            to[k] = v;
            if (mixed[v]) {
                const double value = table[rows[i]][columns[k]];
                if (!seen[v])
                    ranked.low[v] = value;
                seen[v] = 1;
                ranked.high[v] = value;
                ranked.negativeZeros = ranked.negativeZeros || std::signbit(value);
            }
        }
    }
    return ranked;
}

std::vector<Term> SearchBoxes(const TableRows& rows, const std::vector<char>& inClass, const std::vector<int>& columns,
                              const BoxSearchOptions& options)
{
    return SearchBoxes(rows, inClass, columns, RankColumns(rows, columns), ColumnValues(rows), options);
}

ColumnValues::ColumnValues(const TableRows& rows)
    : m_rows(rows), m_values(rows.empty() ? 0 : rows.front().size()),
      m_copied(std::make_unique<std::once_flag[]>(m_values.size()))
{
}

const std::vector<double>& ColumnValues::Of(int column) const
{
    std::call_once(m_copied[column], [this, column] {
        std::vector<double>& values = m_values[column];
        values.reserve(m_rows.size());
        for (const std::vector<double>& row : m_rows)
            values.push_back(row[column]);
    });
    return m_values[column];
}

std::vector<Term> SearchBoxes(const TableRows& rows, const std::vector<char>& inClass, const std::vector<int>& columns,
                              const RankedColumns& ranked, const ColumnValues& values, const BoxSearchOptions& options)
{
    std::mt19937_64 random(options.seed);
    std::vector<int> left(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        left[r] = static_cast<int>(r);
    GrowScratch scratch;
    LeftRows leftRows(ranked, inClass);
    std::vector<std::vector<BoxWall>> boxes;
    // Per box, the rows of the table it covers, found once: the tests of
    // its prune rows, its class rows and the rows left read them.
    std::vector<std::vector<int>> boxRows;
    std::vector<char> inside(rows.size(), 0);
    const auto rowsInside = [&](const std::vector<BoxWall>& walls) {
        std::vector<int> found;
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (walls.empty() || walls[0].Admits(values.Of(walls[0].column)[r]))
                found.push_back(static_cast<int>(r));
        for (std::size_t w = 1; w < walls.size(); ++w) {
            const std::vector<double>& column = values.Of(walls[w].column);
            std::erase_if(found, [&](int r) { return !walls[w].Admits(column[r]); });
        }
        return found;
    };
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
        std::vector<BoxWall> walls = GrowBinned(inClass, columns, grow, ranked, scratch, &leftRows, prune);
        // A box without walls would hold every row; it is one only when no
        // other class is left to keep out.
        if (walls.empty() && !otherRows.empty())
            break;
        walls.resize(PrunedLength(rows, inClass, walls, prune));
        std::vector<int> covers = rowsInside(walls);
        for (const int r : covers)
            inside[r] = 1;
        int p = 0;
        int n = 0;
        for (int r : prune)
            if (inside[r])
                (inClass[r] ? p : n) += 1;
        int covered = 0;
        for (int r : classRows)
            covered += inside[r];
        // A box of one row is a sliver: the rows left are strays. The first
        // box stays all the same: a class without a box could never be
        // predicted, and this one is the best its own split found.
        if ((p + n > 0 && p < n) || covered < 2) {
            if (boxes.empty() && covered > 0) {
                boxes.push_back(std::move(walls));
                boxRows.push_back(std::move(covers));
            }
            break;
        }
        std::erase_if(left, [&](int r) {
            if (inside[r])
                leftRows.Remove(ranked, inClass, r);
            return inside[r] != 0;
        });
        for (const int r : covers)
            inside[r] = 0;
        boxes.push_back(std::move(walls));
        boxRows.push_back(std::move(covers));
    }

    std::vector<Term> terms;
    constexpr double kOpen = std::numeric_limits<double>::infinity();
    for (std::size_t box = 0; box < boxes.size(); ++box) {
        const std::vector<BoxWall>& walls = boxes[box];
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
        for (const int r : boxRows[box])
            (inClass[r] ? term.rows : term.nonTargetRows).push_back(r + 1);
        term.rank = static_cast<unsigned>(term.rows.size());
        terms.push_back(std::move(term));
    }
    std::stable_sort(terms.begin(), terms.end(), [](const Term& a, const Term& b) { return a.rank > b.rank; });
    for (std::size_t t = 0; t < terms.size(); ++t)
        terms[t].number = static_cast<int>(t) + 1;
    return terms;
}

}  // namespace torv
