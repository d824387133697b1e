#include "engine/TermSearch.h"

#include <algorithm>

#include "engine/RowNumbers.h"
#include "model/FormatNumber.h"

namespace {

// Windows of at most this many rows are scanned directly; larger ones are
// searched from the sorted column outwards, for at most kWalkLimit values.
constexpr int kDirectWindow = 1024;
constexpr std::size_t kWalkLimit = 1024;

// The step at which a pass scanning from row a reaches row r: offsets +1,
// -1, +2, -2, ..., the following row before the preceding one.
int ScanStep(int a, int r) { return r > a ? 2 * (r - a) - 1 : 2 * (a - r); }

// Of rows in ascending order (none of them a), the one a scan from a meets first.
int NearestInScanOrder(std::span<const SearchIndex::Row> rows, int a)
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
    m_equalBegin.resize(active);
    m_equalEnd.resize(active);
    m_lower.resize(active);
    m_upper.resize(active);
    m_hasLower.resize(active);
    m_hasUpper.resize(active);
}

void TermSearch::Build(int targetRow, FoundTerm& term)
{
    m_row = targetRow;
    m_factors.clear();
    const auto& cols = m_index.ActiveCols();
    for (std::size_t p = 0; p < cols.size(); ++p)
        m_own[p] = m_work.g_table[targetRow][cols[p]];

    if (!FirstPass()) {
        int blockedP = m_factors.back().p;
        while (!LaterPass(blockedP))
            blockedP = m_factors.back().p;
    }
    Finish(term);
}

// The first pass sees every non-target row. It runs to its end when some
// active column holds the own value in no non-target row; returns whether
// the term is then complete (it always is).
bool TermSearch::FirstPass()
{
    bool everyColumnMeetsOwn = true;
    for (std::size_t p = 0; p < m_own.size(); ++p) {
        const auto values = m_index.NonTargetValues(static_cast<int>(p));
        const auto [begin, end] = std::equal_range(values.begin(), values.end(), m_own[p]);
        m_equalBegin[p] = begin - values.begin();
        m_equalEnd[p] = end - values.begin();
        if (begin == end)
            everyColumnMeetsOwn = false;
    }
    if (everyColumnMeetsOwn && !m_own.empty()) {
        FirstPassEndedEarly();
        return false;
    }

    std::vector<int>& openPs = m_open;
    openPs.clear();
    for (std::size_t p = 0; p < m_own.size(); ++p) {
        if (m_equalBegin[p] != m_equalEnd[p])
            continue;
        const int pi = static_cast<int>(p);
        const auto values = m_index.NonTargetValues(pi);
        const std::size_t at = m_equalBegin[p];
        m_hasLower[p] = at > 0;
        if (at > 0) {
            const std::size_t groupBegin = std::lower_bound(values.begin(), values.begin() + at, values[at - 1]) - values.begin();
            m_lower[p] = ValueMetFirst(pi, groupBegin, at);
        }
        m_hasUpper[p] = at < values.size();
        if (at < values.size()) {
            const std::size_t groupEnd = std::upper_bound(values.begin() + at, values.end(), values[at]) - values.begin();
            m_upper[p] = ValueMetFirst(pi, at, groupEnd);
        }
        openPs.push_back(pi);
    }
    TakeFullPassChoice(openPs);
    return true;
}

// Every active column meets its own value: the scan ends at the row where
// the last of them meets it first; that column alone stays open, bounded by
// the rows met before that row.
void TermSearch::FirstPassEndedEarly()
{
    const int a = m_row;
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

    Factor factor;
    factor.p = lastP;
    if (highRow - lowRow + 1 <= kDirectWindow)
        WindowBounds(lastP, lowRow, highRow, factor);
    else
        WalkBounds(lastP, lowRow, highRow, factor);
    CompleteWithOwnValue(factor);
    m_factors.push_back(factor);

    // The rows inside the factor stay for the next pass.
    const auto values = m_index.NonTargetValues(lastP);
    const auto rows = m_index.NonTargetRowsByValue(lastP);
    const auto begin = factor.lowerOwn ? std::lower_bound(values.begin(), values.end(), factor.lower)
                                       : std::upper_bound(values.begin(), values.end(), factor.lower);
    const auto end = factor.upperOwn ? std::upper_bound(begin, values.end(), factor.upper)
                                     : std::lower_bound(begin, values.end(), factor.upper);
    m_remaining.assign(rows.begin() + (begin - values.begin()), rows.begin() + (end - values.begin()));
    std::sort(m_remaining.begin(), m_remaining.end());
}

// The bounds of column p over the non-target rows from lowRow to highRow,
// visited in scan order so that of equal values the first met is kept.
void TermSearch::WindowBounds(int p, int lowRow, int highRow, Factor& factor) const
{
    const int a = m_row;
    const int col = m_index.ActiveCols()[p];
    const double own = m_own[p];
    bool hasLower = false;
    bool hasUpper = false;
    const auto meet = [&](int r) {
        if (m_work.g_rowClass[r] == 2)
            return;
        const double v = m_work.g_table[r][col];
        if (v < own) {
            if (!hasLower || v > factor.lower) {
                factor.lower = v;
                hasLower = true;
            }
        } else if (v > own) {
            if (!hasUpper || v < factor.upper) {
                factor.upper = v;
                hasUpper = true;
            }
        }
    };
    for (int d = 1; a + d <= highRow || a - d >= lowRow; ++d) {
        if (a + d <= highRow)
            meet(a + d);
        if (a - d >= lowRow)
            meet(a - d);
    }
    factor.lowerOwn = !hasLower;
    factor.upperOwn = !hasUpper;
}

// The same bounds found from the sorted column: the nearest values below
// and above the own value whose rows lie in the window.
void TermSearch::WalkBounds(int p, int lowRow, int highRow, Factor& factor) const
{
    const auto values = m_index.NonTargetValues(p);
    const auto rows = m_index.NonTargetRowsByValue(p);
    const auto inWindow = [&](std::size_t i) { return rows[i] >= lowRow && rows[i] <= highRow; };

    std::size_t below = m_equalBegin[p];
    const std::size_t belowLimit = below > kWalkLimit ? below - kWalkLimit : 0;
    while (below > belowLimit && !inWindow(below - 1))
        --below;
    std::size_t above = m_equalEnd[p];
    const std::size_t aboveLimit = std::min(values.size(), above + kWalkLimit);
    while (above < aboveLimit && !inWindow(above))
        ++above;
    // A walk that stopped at its limit before the end of the column has not
    // decided: the window is scanned instead.
    const bool lowerDecided = below > belowLimit || belowLimit == 0;
    const bool upperDecided = above < aboveLimit || aboveLimit == values.size();
    if (!lowerDecided || !upperDecided) {
        WindowBounds(p, lowRow, highRow, factor);
        return;
    }
    factor.lowerOwn = below == belowLimit;
    if (!factor.lowerOwn) {
        const std::size_t groupBegin =
            std::lower_bound(values.begin(), values.begin() + below, values[below - 1]) - values.begin();
        factor.lower = ValueMetFirst(p, groupBegin, below);
    }
    factor.upperOwn = above == aboveLimit;
    if (!factor.upperOwn) {
        const std::size_t groupEnd = std::upper_bound(values.begin() + above, values.end(), values[above]) - values.begin();
        factor.upper = ValueMetFirst(p, above, groupEnd);
    }
}

// Of the equal values of one group of the sorted non-target column, the one
// a scan meets first: they differ only in the sign of zero, which the term
// text shows.
double TermSearch::ValueMetFirst(int p, std::size_t groupBegin, std::size_t groupEnd) const
{
    const auto values = m_index.NonTargetValues(p);
    if (values[groupBegin] != 0.0)
        return values[groupBegin];
    const auto rows = m_index.NonTargetRowsByValue(p).subspan(groupBegin, groupEnd - groupBegin);
    return m_work.g_table[NearestInScanOrder(rows, m_row)][m_index.ActiveCols()[p]];
}

bool TermSearch::Admits(const Factor& factor, double v)
{
    return (factor.lowerOwn ? v >= factor.lower : v > factor.lower) &&
           (factor.upperOwn ? v <= factor.upper : v < factor.upper);
}

void TermSearch::CompleteWithOwnValue(Factor& factor) const
{
    if (factor.lowerOwn)
        factor.lower = m_own[factor.p];
    if (factor.upperOwn)
        factor.upper = m_own[factor.p];
}

// A pass over the rows not yet excluded, with every active column open but
// the one chosen last: the scan of the search restricted to those rows.
// Returns whether the term is complete.
bool TermSearch::LaterPass(int blockedP)
{
    const auto& cols = m_index.ActiveCols();
    m_open.clear();
    for (int p = 0; p < static_cast<int>(cols.size()); ++p) {
        if (p == blockedP)
            continue;
        m_open.push_back(p);
        m_hasLower[p] = 0;
        m_hasUpper[p] = 0;
    }
    const std::size_t usable = m_open.size();
    if (usable == 0)
        return true;

    const int a = m_row;
    const std::vector<int>& rows = m_remaining;
    std::size_t up = std::upper_bound(rows.begin(), rows.end(), a) - rows.begin();
    std::ptrdiff_t down = static_cast<std::ptrdiff_t>(up) - 1;
    std::size_t equal = 0;
    int endedAt = -1;
    while (endedAt < 0 && (up < rows.size() || down >= 0)) {
        const bool takeUp = up < rows.size() && (down < 0 || rows[up] - a <= a - rows[down]);
        const auto& cells = m_work.g_table[takeUp ? rows[up++] : rows[down--]];
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_open.size(); ++i) {
            const int p = m_open[i];
            const double v = cells[cols[p]];
            const double own = m_own[p];
            if (v == own) {
                if (++equal == usable) {
                    endedAt = p;
                    break;
                }
                continue;
            }
            if (v < own) {
                if (!m_hasLower[p] || v > m_lower[p]) {
                    m_lower[p] = v;
                    m_hasLower[p] = 1;
                }
            } else if (!m_hasUpper[p] || v < m_upper[p]) {
                m_upper[p] = v;
                m_hasUpper[p] = 1;
            }
            m_open[kept++] = p;
        }
        if (endedAt < 0)
            m_open.resize(kept);
    }
    if (endedAt < 0) {
        TakeFullPassChoice(m_open);
        return true;
    }

    Factor factor;
    factor.p = endedAt;
    factor.lowerOwn = !m_hasLower[endedAt];
    factor.upperOwn = !m_hasUpper[endedAt];
    factor.lower = m_lower[endedAt];
    factor.upper = m_upper[endedAt];
    CompleteWithOwnValue(factor);
    m_factors.push_back(factor);
    const int col = cols[endedAt];
    std::erase_if(m_remaining, [&](int r) { return !Admits(factor, m_work.g_table[r][col]); });
    return false;
}

// A pass that ran to its end: of the columns still open, the one whose
// interval holds the most target rows (the lowest of equal ones) becomes the
// last factor; it excludes every remaining non-target row.
void TermSearch::TakeFullPassChoice(const std::vector<int>& openPs)
{
    Factor best;
    int bestCount = 0;
    for (int p : openPs) {
        Factor factor;
        factor.p = p;
        factor.lowerOwn = !m_hasLower[p];
        factor.upperOwn = !m_hasUpper[p];
        factor.lower = m_lower[p];
        factor.upper = m_upper[p];
        CompleteWithOwnValue(factor);
        const int count = CountTargetsInside(factor);
        if (count > bestCount) {
            best = factor;
            bestCount = count;
        }
    }
    if (bestCount > 0)
        m_factors.push_back(best);
}

namespace {

template <typename Values, typename Factor>
std::pair<std::size_t, std::size_t> InsideRange(const Values& values, const Factor& factor)
{
    const auto begin = factor.lowerOwn ? std::lower_bound(values.begin(), values.end(), factor.lower)
                                       : std::upper_bound(values.begin(), values.end(), factor.lower);
    const auto end = factor.upperOwn ? std::upper_bound(begin, values.end(), factor.upper)
                                     : std::lower_bound(begin, values.end(), factor.upper);
    return {static_cast<std::size_t>(begin - values.begin()), static_cast<std::size_t>(end - values.begin())};
}

}  // namespace

int TermSearch::CountTargetsInside(const Factor& factor) const
{
    const auto [begin, end] = InsideRange(m_index.TargetValues(factor.p), factor);
    return static_cast<int>(end - begin);
}

void TermSearch::Finish(FoundTerm& term)
{
    const auto& cols = m_index.ActiveCols();
    term.text.clear();
    for (const Factor& f : m_factors) {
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
            const auto r = InsideRange(m_index.TargetValues(m_factors[i].p), m_factors[i]);
            if (r.second - r.first < range.second - range.first) {
                range = r;
                narrowest = i;
            }
        }
        const auto rows = m_index.TargetRowsByValue(m_factors[narrowest].p);
        for (std::size_t i = range.first; i < range.second; ++i) {
            const auto& cells = m_work.g_table[rows[i]];
            const bool inside = std::all_of(m_factors.begin(), m_factors.end(),
                                            [&](const Factor& f) { return Admits(f, cells[cols[f.p]]); });
            if (inside)
                m_covered.push_back(rows[i]);
        }
        std::sort(m_covered.begin(), m_covered.end());
    }
    term.cover = static_cast<unsigned>(m_covered.size());
    term.rows.clear();
    for (int row : m_covered)
        term.rows += RowNumberText(row + 1);
}
