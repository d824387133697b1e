#include "TermSearch.h"

#include <algorithm>

#include "RowNumbers.h"
#include "StateCodes.h"
#include "FormatNumber.h"

namespace torv {

namespace {

// Windows of at most this many rows are scanned directly; larger ones are
// searched from the sorted column outwards, for at most kWalkLimit rows.
constexpr int kDirectWindow = 1024;
constexpr std::size_t kWalkLimit = 1024;

// Above every rank.
constexpr int kNoRank = kMaxRows + 1;

// A value held by at least this share of the non-target rows is common; a
// first pass whose own values are all common is scanned over the nearest
// kNearbySteps steps before anything else.
constexpr std::size_t kCommonShare = 32;
constexpr int kNearbySteps = 128;

// The step at which a pass scanning from row a reaches row r: offsets +1,
// -1, +2, -2, ..., the following row before the preceding one.
int ScanStep(int a, int r) { return r > a ? 2 * (r - a) - 1 : 2 * (a - r); }

// Of rows in ascending order (none of them a), the one a scan from a meets first.
int NearestInScanOrder(std::span<const SearchIndex::Index> rows, int a)
{
    const auto up = std::upper_bound(rows.begin(), rows.end(), a);
    int best = up != rows.end() ? *up : -1;
    if (up != rows.begin()) {
        const int down = *(up - 1);
        if (best == -1 || ScanStep(a, down) < ScanStep(a, best))
            best = down;
    }
    return best;
}

}  // namespace

TermSearch::TermSearch(const SearchIndex& index) : m_index(index), m_work(index.Work())
{
    const std::size_t active = index.ActiveCols().size();
    m_own.resize(active);
    m_ownRank.resize(active);
    m_equalBegin.resize(active);
    m_equalEnd.resize(active);
    m_lowerRank.resize(active);
    m_upperRank.resize(active);
    m_lowerRow.resize(active);
    m_upperRow.resize(active);
    m_inside.assign(m_work.g_rowCount, 0);
}

void TermSearch::Build(int targetRow, FoundTerm& term)
{
    m_row = targetRow;
    m_factors.clear();
    const auto& cols = m_index.ActiveCols();
    for (std::size_t p = 0; p < cols.size(); ++p) {
        m_own[p] = m_work.g_table[targetRow][cols[p]];
        m_ownRank[p] = m_index.Rank(targetRow, static_cast<int>(p));
    }
    // A term whose remaining non-target rows are within the tolerance is complete.
    const auto withinTolerance = [&] { return m_remaining.size() <= static_cast<std::size_t>(m_work.g_allowedNonTarget); };
    if (!FirstPass() && !withinTolerance()) {
        int blockedP = m_factors.back().p;
        while (!LaterPass(blockedP) && !withinTolerance())
            blockedP = m_factors.back().p;
    }
    Finish(term);
}

// The first pass sees every non-target row. It runs to its end when some
// active column holds the own value in no non-target row; returns whether
// the term is then complete (it always is).
bool TermSearch::FirstPass()
{
    bool everyColumnMeetsOwn = !m_own.empty();
    for (std::size_t p = 0; p < m_own.size(); ++p) {
        const auto& starts = m_index.NonTargetRankStarts(static_cast<int>(p));
        m_equalBegin[p] = starts[m_ownRank[p]];
        m_equalEnd[p] = starts[m_ownRank[p] + 1];
        if (m_equalBegin[p] == m_equalEnd[p])
            everyColumnMeetsOwn = false;
    }
    if (everyColumnMeetsOwn) {
        FirstPassEndedEarly();
        return false;
    }

    Factor best;
    int bestCount = 0;
    for (std::size_t p = 0; p < m_own.size(); ++p) {
        if (m_equalBegin[p] != m_equalEnd[p])
            continue;
        const int pi = static_cast<int>(p);
        const auto rows = m_index.NonTargetRowsByValue(pi);
        End lower;
        End upper;
        if (m_equalBegin[p] > 0) {
            lower.row = rows[m_equalBegin[p] - 1];
            lower.value = ValueMetFirst(pi, m_index.Rank(lower.row, pi));
        }
        if (m_equalEnd[p] < rows.size()) {
            upper.row = rows[m_equalEnd[p]];
            upper.value = ValueMetFirst(pi, m_index.Rank(upper.row, pi));
        }
        TakeIfMore(MakeFactor(pi, lower, upper), best, bestCount);
    }
    if (bestCount > 0)
        m_factors.push_back(best);
    return true;
}

// Every active column meets its own value: the scan ends at the row where
// the last of them meets it first; that column alone stays open, bounded by
// the rows met before that row.
void TermSearch::FirstPassEndedEarly()
{
    const int a = m_row;
    if (NearbyRowsEndFirstPass())
        return;
    int lastStep = -1;
    int lastP = 0;
    for (std::size_t p = 0; p < m_own.size(); ++p) {
        const auto rows = m_index.NonTargetRowsByValue(static_cast<int>(p));
        const int first = NearestInScanOrder(rows.subspan(m_equalBegin[p], m_equalEnd[p] - m_equalBegin[p]), a);
        const int step = ScanStep(a, first);
        // At the same row the higher column is compared later.
        if (step >= lastStep) {
            lastStep = step;
            lastP = static_cast<int>(p);
        }
    }
    const int lowRow = std::max(0, a - (lastStep - 1) / 2);
    const int highRow = std::min(m_work.g_rowCount - 1, a + lastStep / 2);

    End lower;
    End upper;
    const bool walked = highRow - lowRow + 1 > kDirectWindow && WalkEnds(lastP, lowRow, highRow, lower, upper);
    if (!walked)
        WindowEnds(lastP, lowRow, highRow, lower, upper);
    KeepFirstPassRowsInside(MakeFactor(lastP, lower, upper));
}

// The factor of a first pass that ended early; the non-target rows inside
// it stay for the next pass.
void TermSearch::KeepFirstPassRowsInside(const Factor& factor)
{
    m_factors.push_back(factor);
    const auto rows = m_index.NonTargetRowsByValue(factor.p);
    const auto [begin, end] = RankRange(factor, m_index.NonTargetRankStarts(factor.p));
    m_remaining.assign(rows.begin() + begin, rows.begin() + end);
    // Rows of one value are in ascending order already.
    if (!std::is_sorted(m_remaining.begin(), m_remaining.end()))
        std::sort(m_remaining.begin(), m_remaining.end());
}

// When every own value is common among the non-target rows, the scan
// likely ends within the nearest rows: they are scanned as the search scans
// them. Returns whether the pass ended there.
bool TermSearch::NearbyRowsEndFirstPass()
{
    const std::size_t common = m_index.NonTargetCount() / kCommonShare;
    for (std::size_t p = 0; p < m_own.size(); ++p)
        if (m_equalEnd[p] - m_equalBegin[p] < common)
            return false;
    StartScan(-1);
    const int a = m_row;
    int endedAt = -1;
    for (int d = 1; endedAt < 0 && 2 * d <= kNearbySteps; ++d) {
        for (const int r : {a + d, a - d})
            if (endedAt < 0 && r >= 0 && r < m_work.g_rowCount && m_work.g_rowClass[r] != kTargetRow)
                endedAt = ScanRow(r);
    }
    if (endedAt < 0)
        return false;
    End lower;
    End upper;
    EndsMet(endedAt, lower, upper);
    KeepFirstPassRowsInside(MakeFactor(endedAt, lower, upper));
    return true;
}

// The ends of column p over the non-target rows from lowRow to highRow,
// visited in scan order so that of equal values the first met is kept.
void TermSearch::WindowEnds(int p, int lowRow, int highRow, End& lower, End& upper) const
{
    const int a = m_row;
    const int col = m_index.ActiveCols()[p];
    const double own = m_own[p];
    const auto meet = [&](int r) {
        if (m_work.g_rowClass[r] == kTargetRow)
            return;
        const double v = m_work.g_table[r][col];
        if (v < own) {
            if (lower.row < 0 || v > lower.value)
                lower = {v, r};
        } else if (v > own) {
            if (upper.row < 0 || v < upper.value)
                upper = {v, r};
        }
    };
    for (int d = 1; a + d <= highRow || a - d >= lowRow; ++d) {
        if (a + d <= highRow)
            meet(a + d);
        if (a - d >= lowRow)
            meet(a - d);
    }
}

// The same ends found from the sorted column: the nearest values below and
// above the own value that have a row in the window. False when a walk
// reached its limit undecided.
bool TermSearch::WalkEnds(int p, int lowRow, int highRow, End& lower, End& upper) const
{
    const auto rows = m_index.NonTargetRowsByValue(p);
    const auto inWindow = [&](std::size_t i) { return rows[i] >= lowRow && rows[i] <= highRow; };

    std::size_t below = m_equalBegin[p];
    const std::size_t belowLimit = below > kWalkLimit ? below - kWalkLimit : 0;
    while (below > belowLimit && !inWindow(below - 1))
        --below;
    std::size_t above = m_equalEnd[p];
    const std::size_t aboveLimit = std::min(rows.size(), above + kWalkLimit);
    while (above < aboveLimit && !inWindow(above))
        ++above;
    if ((below == belowLimit && belowLimit > 0) || (above == aboveLimit && aboveLimit < rows.size()))
        return false;
    if (below > belowLimit) {
        lower.row = rows[below - 1];
        lower.value = ValueMetFirst(p, m_index.Rank(lower.row, p));
    }
    if (above < aboveLimit) {
        upper.row = rows[above];
        upper.value = ValueMetFirst(p, m_index.Rank(upper.row, p));
    }
    return true;
}

// Of the equal values of one rank among the non-target rows, the one a scan
// meets first: they differ only in the sign of zero, which the term text
// shows. (When only some of those rows can be met, the first met of all is
// among them, since they are the nearest ones.)
double TermSearch::ValueMetFirst(int p, int rank) const
{
    const int col = m_index.ActiveCols()[p];
    const auto& starts = m_index.NonTargetRankStarts(p);
    const auto rows = m_index.NonTargetRowsByValue(p).subspan(starts[rank], starts[rank + 1] - starts[rank]);
    const double value = m_work.g_table[rows.front()][col];
    if (value != 0.0)
        return value;
    return m_work.g_table[NearestInScanOrder(rows, m_row)][col];
}

TermSearch::Factor TermSearch::MakeFactor(int p, const End& lower, const End& upper) const
{
    Factor factor;
    factor.p = p;
    factor.lowerOwn = lower.row < 0;
    factor.lower = factor.lowerOwn ? m_own[p] : lower.value;
    factor.lowerRank = factor.lowerOwn ? m_ownRank[p] : m_index.Rank(lower.row, p);
    factor.upperOwn = upper.row < 0;
    factor.upper = factor.upperOwn ? m_own[p] : upper.value;
    factor.upperRank = factor.upperOwn ? m_ownRank[p] : m_index.Rank(upper.row, p);
    return factor;
}

// The choice of a pass that ran to its end: the column whose interval holds
// the most target rows, the lowest of equal ones (columns come in ascending order).
void TermSearch::TakeIfMore(const Factor& factor, Factor& best, int& bestCount) const
{
    const auto [begin, end] = RankRange(factor, m_index.TargetRankStarts(factor.p));
    const int count = static_cast<int>(end - begin);
    if (count > bestCount) {
        best = factor;
        bestCount = count;
    }
}

bool TermSearch::AdmitsRank(const Factor& factor, int rank)
{
    return (factor.lowerOwn ? rank >= factor.lowerRank : rank > factor.lowerRank) &&
           (factor.upperOwn ? rank <= factor.upperRank : rank < factor.upperRank);
}

// Where the rows inside a factor lie in an order by value with these rank starts.
std::pair<std::size_t, std::size_t> TermSearch::RankRange(const Factor& factor,
                                                          const std::vector<SearchIndex::Index>& starts)
{
    return {starts[factor.lowerOwn ? factor.lowerRank : factor.lowerRank + 1],
            starts[factor.upperOwn ? factor.upperRank + 1 : factor.upperRank]};
}

// A pass over the rows not yet excluded, with every active column open but
// the one chosen last: the scan of the search restricted to those rows. It
// compares ranks, which order as the values do and take less memory to
// read; of equal values the row met first is kept, and its value read
// back. The open columns are a list that loses the blocked ones as it goes;
// its body has no branch that depends on the values. Returns whether the
// term is complete.
bool TermSearch::LaterPass(int blockedP)
{
    if (!StartScan(blockedP))
        return true;
    const int a = m_row;
    const std::vector<int>& rows = m_remaining;
    std::size_t up = std::upper_bound(rows.begin(), rows.end(), a) - rows.begin();
    std::ptrdiff_t down = static_cast<std::ptrdiff_t>(up) - 1;
    int endedAt = -1;
    while (endedAt < 0 && (up < rows.size() || down >= 0)) {
        const bool takeUp = up < rows.size() && (down < 0 || rows[up] - a <= a - rows[down]);
        endedAt = ScanRow(takeUp ? rows[up++] : rows[down--]);
    }

    End lower;
    End upper;
    if (endedAt < 0) {
        // The list keeps the ascending order of the columns.
        Factor best;
        int bestCount = 0;
        for (std::size_t i = 0; i < m_openCount; ++i) {
            const int p = m_openPs[i];
            EndsMet(p, lower, upper);
            TakeIfMore(MakeFactor(p, lower, upper), best, bestCount);
        }
        if (bestCount > 0)
            m_factors.push_back(best);
        return true;
    }

    EndsMet(endedAt, lower, upper);
    const Factor factor = MakeFactor(endedAt, lower, upper);
    m_factors.push_back(factor);
    KeepRowsInside(factor);
    return false;
}

// Opens every active position but blockedP (-1 for none) for a scan; false
// when none is open.
bool TermSearch::StartScan(int blockedP)
{
    m_openPs.clear();
    for (int p = 0; p < static_cast<int>(m_own.size()); ++p) {
        if (p == blockedP)
            continue;
        m_openPs.push_back(p);
        m_lowerRank[p] = -1;
        m_upperRank[p] = kNoRank;
        m_lowerRow[p] = -1;
        m_upperRow[p] = -1;
    }
    m_openCount = m_openPs.size();
    m_usable = m_openCount;
    m_equal = 0;
    return m_usable > 0;
}

// Meets one row in a scan: returns the position whose own value completed
// the count of equal values, which ends the pass, or -1.
int TermSearch::ScanRow(int r)
{
    const SearchIndex::Index* ranks = m_index.RanksOfRow(r);
    const int* own = m_ownRank.data();
    int* lowerRank = m_lowerRank.data();
    int* upperRank = m_upperRank.data();
    int* lowerRow = m_lowerRow.data();
    int* upperRow = m_upperRow.data();
    int* open = m_openPs.data();
    // Locals, so that the loop keeps them in registers.
    const std::size_t openCount = m_openCount;
    const std::size_t usable = m_usable;
    std::size_t equal = m_equal;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < openCount; ++i) {
        const int p = open[i];
        const int x = ranks[p];
        const int o = own[p];
        const bool met = x == o;
        equal += met;
        if (equal == usable)
            return p;
        const bool below = (x < o) & (x > lowerRank[p]);
        const bool above = (x > o) & (x < upperRank[p]);
        lowerRank[p] = below ? x : lowerRank[p];
        lowerRow[p] = below ? r : lowerRow[p];
        upperRank[p] = above ? x : upperRank[p];
        upperRow[p] = above ? r : upperRow[p];
        open[kept] = p;
        kept += !met;
    }
    m_openCount = kept;
    m_equal = equal;
    return -1;
}

// The ends a scan has met for position p, with their values.
void TermSearch::EndsMet(int p, End& lower, End& upper) const
{
    const int col = m_index.ActiveCols()[p];
    lower.row = m_lowerRow[p];
    if (lower.row >= 0)
        lower.value = m_work.g_table[lower.row][col];
    upper.row = m_upperRow[p];
    if (upper.row >= 0)
        upper.value = m_work.g_table[upper.row][col];
}

// Drops the remaining rows outside the factor. When the rows inside it are
// not many more than the remaining ones, they are marked from the index
// instead of reading the table at rows far apart.
void TermSearch::KeepRowsInside(const Factor& factor)
{
    const auto [begin, end] = RankRange(factor, m_index.NonTargetRankStarts(factor.p));
    if (end - begin > 8 * m_remaining.size()) {
        std::erase_if(m_remaining, [&](int r) { return !AdmitsRank(factor, m_index.Rank(r, factor.p)); });
        return;
    }
    const auto rows = m_index.NonTargetRowsByValue(factor.p);
    for (std::size_t i = begin; i < end; ++i)
        m_inside[rows[i]] = 1;
    std::erase_if(m_remaining, [&](int r) { return !m_inside[r]; });
    for (std::size_t i = begin; i < end; ++i)
        m_inside[rows[i]] = 0;
}

void TermSearch::Finish(FoundTerm& term)
{
    const auto& cols = m_index.ActiveCols();
    term.text.clear();
    term.model.factors.clear();
    term.model.factors.reserve(m_factors.size());
    for (const Factor& f : m_factors) {
        term.model.factors.push_back({cols[f.p] + 1, f.lower, f.lowerOwn, f.upper, f.upperOwn});
        term.text += "( ";
        term.text += FormatNumber(f.lower, 6);
        term.text += f.lowerOwn ? " <= X" : " < X";
        term.text += std::to_string(cols[f.p] + 1);
        term.text += f.upperOwn ? " <= " : " < ";
        term.text += FormatNumber(f.upper, 6);
        term.text += " )  &  ";
    }

    // The covered rows: the target rows inside every factor, found among
    // those inside the narrowest one.
    m_covered.clear();
    if (!m_factors.empty()) {
        std::size_t narrowest = 0;
        std::pair<std::size_t, std::size_t> range{0, SIZE_MAX};
        for (std::size_t i = 0; i < m_factors.size(); ++i) {
            const auto r = RankRange(m_factors[i], m_index.TargetRankStarts(m_factors[i].p));
            if (r.second - r.first < range.second - range.first) {
                range = r;
                narrowest = i;
            }
        }
        // One factor at a time over the candidates still in, without branches.
        const auto targets = m_index.TargetsByValue(m_factors[narrowest].p);
        m_covered.assign(targets.begin() + range.first, targets.begin() + range.second);
        for (std::size_t f = 0; f < m_factors.size(); ++f) {
            if (f == narrowest)
                continue;
            const Factor& factor = m_factors[f];
            const auto ranks = m_index.TargetRanks(factor.p);
            std::size_t kept = 0;
            for (const int t : m_covered) {
                m_covered[kept] = t;
                kept += AdmitsRank(factor, ranks[t]);
            }
            m_covered.resize(kept);
        }
        for (int& t : m_covered)
            t = m_index.TargetRows()[t];
        std::sort(m_covered.begin(), m_covered.end());
    }
    term.cover = static_cast<unsigned>(m_covered.size());
    term.rows.clear();
    term.model.rank = term.cover;
    term.model.rows.clear();
    term.model.rows.reserve(m_covered.size());
    for (int row : m_covered) {
        term.rows += RowNumberText(row + 1);
        term.model.rows.push_back(row + 1);
    }
}

}  // namespace torv
