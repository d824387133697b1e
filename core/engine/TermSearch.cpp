#include "TermSearch.h"

#include <algorithm>
#include <bit>
#include <span>

#include "core/model/StateCodes.h"
#include "core/model/FormatNumber.h"

namespace torv {

namespace {

// Windows of at most this many rows are scanned directly; larger ones are
// searched from the sorted column outwards, for at most kWalkLimit rows.
constexpr int kDirectWindow = 1024;
constexpr std::size_t kWalkLimit = 1024;

// Above every rank.
constexpr int kNoRank = kRowLimit + 1;

// A value held by at least this share of the non-target rows is common; a
// first pass whose own values are all common is scanned over the nearest
// kNearbySteps steps before anything else.
constexpr std::size_t kCommonShare = 32;
constexpr int kNearbySteps = 128;

// Rows in value order are put in row order by picking them from all rows
// when they are more than this share of them, else by sorting.
constexpr std::size_t kSortShare = 16;

// Other classes of equal target rows in a term's cover are proved to stay
// there only in tables of at most this many classes, by at most this many
// positions each.
constexpr int kWatchedClasses = 64;
constexpr std::size_t kWatchedDifferences = 8;

// The remaining rows of a term go from a sorted vector into a list once its
// passes have read them this many times over, and this many more rows.
constexpr std::size_t kListAfter = 4;
constexpr std::size_t kListAfterRows = 4096;

// A later pass not ended by its nearest this many rows tries to read the
// rest from the sorted columns, for at most this share of the scan's cost.
constexpr std::size_t kScanBeforeColumns = 32;
constexpr std::size_t kColumnsShare = 8;

// What a remaining row costs the walk of the list that drops rows, in rows
// of a sorted column or words of masks.
constexpr std::size_t kWalkCost = 4;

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
    m_lowCut.resize(active);
    m_highCut.resize(active);
    m_hasFactor.assign(active, 0);
    m_narrowest.resize(active);
    m_merged.resize(active);
    m_next.resize(m_work.g_rowCount);
    m_prev.resize(m_work.g_rowCount);
    m_liveStamp.assign(m_work.g_rowCount, 0);
    m_inside.assign(m_work.g_rowCount, 0);
    m_classSeen.assign(index.TargetClassCount(), 0);
    if (index.TargetClassCount() <= kWatchedClasses) {
        m_otherCovered.assign(index.TargetClassCount(), 0);
        m_classDifferences.resize(index.TargetClassCount());
    }
    // The rank of zero among the non-target rows' values, -1 for none.
    m_zeroRank.assign(active, -1);
    for (std::size_t p = 0; p < active; ++p) {
        const int col = index.ActiveCols()[p];
        const auto rows = index.NonTargetRowsByValue(static_cast<int>(p));
        const auto first = std::partition_point(rows.begin(), rows.end(),
                                                [&](SearchIndex::Index r) { return m_work.g_table[r][col] < 0.0; });
        if (first != rows.end() && m_work.g_table[*first][col] == 0.0)
            m_zeroRank[p] = index.Rank(static_cast<int>(*first), static_cast<int>(p));
    }
}

void TermSearch::Build(int targetRow, FoundTerm& term, TermParts parts)
{
    m_row = targetRow;
    m_factors.clear();
    m_lastP = -1;
    m_class = m_index.TargetClasses()[m_index.TargetPosition(targetRow)];
    m_maskStep = m_index.RowsStep(m_class);
    m_liveAsBits = m_maskStep > 0;
    const auto& cols = m_index.ActiveCols();
    for (std::size_t p = 0; p < cols.size(); ++p) {
        m_own[p] = m_work.g_table[targetRow][cols[p]];
        m_ownRank[p] = m_index.Rank(targetRow, static_cast<int>(p));
    }
    m_coversOwnClassOnly = false;
    m_stoppedEarly = false;
    for (const int c : m_otherClasses)
        m_otherCovered[c] = 0;
    m_otherClasses.clear();
    m_watches.clear();
    m_watching = false;
    // The list holds an earlier term's rows until this one's are gathered.
    m_listed = false;
    // A term whose remaining non-target rows are within the tolerance is complete.
    const auto allowed = static_cast<std::size_t>(m_work.g_allowedNonTarget);
    const auto withinTolerance = [&] { return (m_listed ? m_liveCount : m_remaining.size()) <= allowed; };
    // Every factor admits the rows equal to this one, so a term that covers
    // no other target row covers them whatever its later passes: the passes
    // have nothing left to decide but its factors, which it then leaves to
    // be built again if the report lists it. That pays for a long term,
    // whose factors wait so anyway, and for a row with equal ones, whose
    // terms all cover the same rows and of which the report lists one at
    // most; the term of a row of its own likely is listed. With one column
    // no later pass would add a factor. A cover that holds other classes is
    // settled once no later factor can keep any of them out.
    const auto settled = [&] {
        return parts == TermParts::ShortOnly && m_own.size() > 1 &&
               (m_factors.size() > kLongTermFactors || m_index.ClassMembers(m_class).size() > 1) &&
               (m_coversOwnClassOnly || OtherClassesSettled());
    };
    // The rows a first pass that ended early leaves are taken only for a
    // later pass.
    if (!FirstPass() && m_firstPassInside > allowed && !(m_stoppedEarly = settled())) {
        KeepFirstPassRowsInside(m_firstPassFactor);
        while (!LaterPass(m_lastP) && !withinTolerance() && !(m_stoppedEarly = settled())) {
        }
    }
    Finish(term, parts);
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
        if (m_equalBegin[p] > 0)
            lower = MetFirst(pi, rows[m_equalBegin[p] - 1]);
        if (m_equalEnd[p] < rows.size())
            upper = MetFirst(pi, rows[m_equalEnd[p]]);
        TakeIfMore(MakeFactor(pi, lower, upper), best, bestCount);
    }
    if (bestCount > 0)
        AddFactor(best);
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
    EndFirstPass(MakeFactor(lastP, lower, upper));
}

// The factor of a first pass that ended early, and how many non-target
// rows it keeps inside.
void TermSearch::EndFirstPass(const Factor& factor)
{
    AddFactor(factor);
    m_firstPassFactor = factor;
    const auto [begin, end] = RankRange(factor, m_index.NonTargetRankStarts(factor.p));
    m_firstPassInside = end - begin;
}

// The non-target rows inside the factor of the first pass stay for the next pass.
void TermSearch::KeepFirstPassRowsInside(const Factor& factor)
{
    const auto rows = m_index.NonTargetRowsByValue(factor.p);
    const auto [begin, end] = RankRange(factor, m_index.NonTargetRankStarts(factor.p));
    // In row order: rows of one value are so already; many rows of several
    // values are picked from all non-target rows rather than sorted.
    const bool oneValue = begin == end || m_index.Rank(rows[begin], factor.p) == m_index.Rank(rows[end - 1], factor.p);
    if (!oneValue && end - begin > static_cast<std::size_t>(m_index.NonTargetCount()) / kSortShare) {
        for (std::size_t i = begin; i < end; ++i)
            m_inside[rows[i]] = 1;
        m_remaining.clear();
        for (const int r : m_index.NonTargetRows())
            if (m_inside[r])
                m_remaining.push_back(r);
        for (std::size_t i = begin; i < end; ++i)
            m_inside[rows[i]] = 0;
    } else {
        m_remaining.assign(rows.begin() + begin, rows.begin() + end);
        if (!oneValue)
            std::sort(m_remaining.begin(), m_remaining.end());
    }
    m_listed = false;
    m_sortedWork = 0;
    m_sortedBudget = kListAfter * m_remaining.size() + kListAfterRows;
    // A pass from the lists of differences walks the list.
    if (m_index.HasDifferences(m_class))
        ListRemaining();
}

// Puts the remaining rows into the list, for the passes that exclude few
// rows each.
void TermSearch::ListRemaining()
{
    m_listed = true;
    // A new stamp makes every row of earlier terms dead at once.
    if (++m_stamp == 0) {
        std::fill(m_liveStamp.begin(), m_liveStamp.end(), 0);
        m_stamp = 1;
    }
    m_head = m_up = m_down = -1;
    m_liveCount = m_remaining.size();
    // Nothing is known yet to lie outside: every order is open at both ends.
    for (std::size_t p = 0; p < m_own.size(); ++p) {
        m_lowCut[p] = 0;
        m_highCut[p] = static_cast<std::size_t>(m_index.NonTargetCount());
    }
    int previous = -1;
    for (const int r : m_remaining) {
        m_liveStamp[r] = m_stamp;
        m_prev[r] = previous;
        if (previous >= 0)
            m_next[previous] = r;
        else
            m_head = r;
        if (r > m_row && m_up < 0)
            m_up = r;
        if (r < m_row)
            m_down = r;
        previous = r;
    }
    if (previous >= 0)
        m_next[previous] = -1;
    if (m_liveAsBits) {
        m_liveBits.assign(m_index.NonTargetWords(), 0);
        for (const int r : m_remaining) {
            const int n = m_index.NonTargetPosition(r);
            m_liveBits[n / 64] |= std::uint64_t{1} << (n % 64);
        }
    }
}

inline void TermSearch::Exclude(int r)
{
    m_liveStamp[r] = 0;
    const int next = m_next[r];
    const int prev = m_prev[r];
    if (prev >= 0)
        m_next[prev] = next;
    else
        m_head = next;
    if (next >= 0)
        m_prev[next] = prev;
    if (r == m_up)
        m_up = next;
    if (r == m_down)
        m_down = prev;
    --m_liveCount;
}

// The numbers of a term keep, per column, the bounds of all its factors
// there, merged as the removal of repeated factors merges them: ranks
// order as the values do, and an open end beats a closed one at the same value.
inline void TermSearch::AddFactor(const Factor& factor)
{
    Factor& merged = m_merged[factor.p];
    if (!m_hasFactor[factor.p]) {
        m_hasFactor[factor.p] = 1;
        m_factors.push_back(factor);
        merged = factor;
    } else {
        if (factor.lowerRank > merged.lowerRank || (factor.lowerRank == merged.lowerRank && !factor.lowerOwn)) {
            merged.lowerRank = factor.lowerRank;
            merged.lowerRow = factor.lowerRow;
            merged.lowerOwn = factor.lowerOwn;
        }
        if (factor.upperRank < merged.upperRank || (factor.upperRank == merged.upperRank && !factor.upperOwn)) {
            merged.upperRank = factor.upperRank;
            merged.upperRow = factor.upperRow;
            merged.upperOwn = factor.upperOwn;
        }
    }
    m_narrowest[factor.p] = factor;
    m_lastP = factor.p;
    // The target rows inside a factor include the own class.
    const auto [begin, end] = RankRange(factor, m_index.TargetRankStarts(factor.p));
    if (end - begin == m_index.ClassMembers(m_class).size())
        m_coversOwnClassOnly = true;
    if (m_watching)
        std::erase_if(m_otherClasses, [&](int c) {
            const bool out = !ClassAdmittedBy(c, factor);
            if (out)
                m_otherCovered[c] = 0;
            return out;
        });
}

bool TermSearch::ClassAdmittedBy(int targetClass, const Factor& factor) const
{
    const int row = m_index.TargetRows()[m_index.ClassMembers(targetClass)[0]];
    return AdmitsRank(factor, m_index.Rank(row, factor.p));
}

// Whether no later pass can keep out a class of target rows that every
// factor so far admits. A later factor on position p has as ends the
// nearest values, on either side of the own one, of some remaining rows
// that all differ from the own value there (those a scan met before the
// row that ended it, or all remaining rows), closed at the own value on a
// side where none of them lies; or, when the first row a scan meets ends
// it, the own value on both sides of the highest open position. So a
// class whose value at p lies above the own one stays admitted at p if no
// remaining row lies below the own value nor between it and the class's
// value, that one included (and the same mirrored), and p is not one of
// the two highest positions. Only the rows of the list are looked at.
bool TermSearch::OtherClassesSettled()
{
    if (!m_listed || m_otherCovered.empty())
        return false;
    if (!m_watching)
        WatchOtherClasses();
    for (ClassWatch& watch : m_watches) {
        if (!m_otherCovered[watch.targetClass])
            continue;
        if (watch.p < 0)
            return false;
        const auto rows = m_index.NonTargetRowsByValue(watch.p);
        for (int side = 0; side < 2; ++side) {
            std::size_t& from = watch.from[side];
            const std::size_t to = std::min(watch.to[side], m_highCut[watch.p]);
            from = std::max(from, m_lowCut[watch.p]);
            while (from < to && m_liveStamp[rows[from]] != m_stamp)
                ++from;
            if (from < to)
                return false;
        }
    }
    return true;
}

// The other classes every factor so far admits, and what to watch for each.
void TermSearch::WatchOtherClasses()
{
    m_watching = true;
    const int classes = m_index.TargetClassCount();
    for (int c = 0; c < classes; ++c) {
        if (c == m_class ||
            !std::all_of(m_factors.begin(), m_factors.end(),
                         [&](const Factor& f) { return ClassAdmittedBy(c, m_narrowest[f.p]); }))
            continue;
        m_otherClasses.push_back(c);
        m_otherCovered[c] = 1;
        const int row = m_index.TargetRows()[m_index.ClassMembers(c)[0]];
        for (const int p : ClassDifferences(c)) {
            ClassWatch watch;
            watch.targetClass = c;
            watch.p = p;
            if (p >= 0) {
                const auto& starts = m_index.NonTargetRankStarts(p);
                const auto own = static_cast<std::size_t>(m_ownRank[p]);
                const auto other = static_cast<std::size_t>(m_index.Rank(row, p));
                const std::size_t all = static_cast<std::size_t>(m_index.NonTargetCount());
                if (other > own) {
                    watch.to[0] = starts[own];
                    watch.from[1] = starts[own + 1];
                    watch.to[1] = starts[other + 1];
                } else {
                    watch.from[0] = starts[other];
                    watch.to[0] = starts[own];
                    watch.from[1] = starts[own + 1];
                    watch.to[1] = all;
                }
            }
            m_watches.push_back(watch);
        }
    }
}

// The positions in which the rows of another class differ from the own
// class's, found once per pair of classes.
const std::vector<int>& TermSearch::ClassDifferences(int other)
{
    auto& byOther = m_classDifferences[m_class];
    if (byOther.empty())
        byOther.resize(m_index.TargetClassCount());
    std::vector<int>& differences = byOther[other];
    if (!differences.empty())
        return differences;
    const int active = static_cast<int>(m_own.size());
    const auto* ranks = m_index.RanksOfRow(m_index.TargetRows()[m_index.ClassMembers(other)[0]]);
    for (int p = 0; p < active; ++p) {
        if (static_cast<int>(ranks[p]) == m_ownRank[p])
            continue;
        if (p >= active - 2 || differences.size() == kWatchedDifferences) {
            differences.assign(1, -1);
            break;
        }
        differences.push_back(p);
    }
    return differences;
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
    EndFirstPass(MakeFactor(endedAt, lower, upper));
    return true;
}

// The ends of column p over the non-target rows from lowRow to highRow,
// visited in scan order so that of equal values the first met is kept.
void TermSearch::WindowEnds(int p, int lowRow, int highRow, End& lower, End& upper) const
{
    const int a = m_row;
    const int col = m_index.ActiveCols()[p];
    const double own = m_own[p];
    double lowerValue = 0.0;
    double upperValue = 0.0;
    const auto meet = [&](int r) {
        if (m_work.g_rowClass[r] == kTargetRow)
            return;
        const double v = m_work.g_table[r][col];
        if (v < own) {
            if (lower.row < 0 || v > lowerValue) {
                lower.row = r;
                lowerValue = v;
            }
        } else if (v > own) {
            if (upper.row < 0 || v < upperValue) {
                upper.row = r;
                upperValue = v;
            }
        }
    };
    for (int d = 1; a + d <= highRow || a - d >= lowRow; ++d) {
        if (a + d <= highRow)
            meet(a + d);
        if (a - d >= lowRow)
            meet(a - d);
    }
    // The ranks of the two rows kept, once they are known.
    for (End* end : {&lower, &upper})
        if (end->row >= 0)
            end->rank = m_index.Rank(end->row, p);
}

// The same ends found from the sorted column: the nearest values below and
// above the own value that have a row in the window. False when a walk
// reached its limit undecided.
bool TermSearch::WalkEnds(int p, int lowRow, int highRow, End& lower, End& upper) const
{
    const auto rows = m_index.NonTargetRowsByValue(p);
    const auto inWindow = [&](std::size_t i) { return static_cast<int>(rows[i]) >= lowRow && static_cast<int>(rows[i]) <= highRow; };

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
    if (below > belowLimit)
        lower = MetFirst(p, rows[below - 1]);
    if (above < aboveLimit)
        upper = MetFirst(p, rows[above]);
    return true;
}

// Of the non-target rows with the value of this one, the one a scan meets
// first: equal values differ only in the sign of zero, which the term shows.
// (When only some of those rows can be met, the first met of all is among
// them, since they are the nearest ones.)
TermSearch::End TermSearch::MetFirst(int p, int row) const
{
    const int rank = m_index.Rank(row, p);
    if (rank != m_zeroRank[p])
        return {row, rank};
    const auto& starts = m_index.NonTargetRankStarts(p);
    const auto rows = m_index.NonTargetRowsByValue(p).subspan(starts[rank], starts[rank + 1] - starts[rank]);
    return {NearestInScanOrder(rows, m_row), rank};
}

// The value of an end: the row's, or the own value for none.
double TermSearch::Value(int p, int row) const
{
    return row < 0 ? m_own[p] : m_work.g_table[row][m_index.ActiveCols()[p]];
}

inline TermSearch::Factor TermSearch::MakeFactor(int p, const End& lower, const End& upper) const
{
    Factor factor;
    factor.p = p;
    factor.lowerOwn = lower.row < 0;
    factor.lowerRow = lower.row;
    factor.lowerRank = factor.lowerOwn ? m_ownRank[p] : lower.rank;
    factor.upperOwn = upper.row < 0;
    factor.upperRow = upper.row;
    factor.upperRank = factor.upperOwn ? m_ownRank[p] : upper.rank;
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

// Where the rows inside a factor lie in an order by value with these rank starts.
inline std::pair<std::size_t, std::size_t> TermSearch::RankRange(const Factor& factor,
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
    if (m_index.HasDifferences(m_class))
        return SparseLaterPass(blockedP);
    if (!StartScan(blockedP))
        return true;
    const int a = m_row;
    int endedAt = -1;
    // The scan goes through the nearest rows first; when they do not end
    // it, the rest of the pass may be read from the sorted columns.
    std::size_t scanned = 0;
    const auto tryColumns = [&] { return ++scanned == kScanBeforeColumns && PassFromSortedColumns(scanned - 1); };
    bool fromColumns = false;
    if (m_listed) {
        int up = m_up;
        int down = m_down;
        while (endedAt < 0 && (up >= 0 || down >= 0) && !(fromColumns = tryColumns()))
            endedAt = ScanRow(TakeNearest(up, down));
    } else {
        const std::vector<int>& rows = m_remaining;
        std::size_t up = std::upper_bound(rows.begin(), rows.end(), a) - rows.begin();
        std::ptrdiff_t down = static_cast<std::ptrdiff_t>(up) - 1;
        while (endedAt < 0 && (up < rows.size() || down >= 0) && !(fromColumns = tryColumns())) {
            const bool takeUp = up < rows.size() && (down < 0 || rows[up] - a <= a - rows[down]);
            endedAt = ScanRow(takeUp ? rows[up++] : rows[down--]);
        }
    }

    if (endedAt < 0) {
        // The list keeps the ascending order of the columns.
        AddBestOf(std::span(m_openPs).first(m_openCount));
        return true;
    }
    EndPassAt(endedAt);
    return false;
}

// A pass cannot end early once some open column holds its own value in no
// remaining row: it runs to its end, and finds per column the nearest
// remaining values on either side, or that a remaining row holds the own
// value. These are read from the sorted columns, walking outwards from the
// own value past the rows already excluded, at a cost that follows the
// excluded rows near the own value rather than the remaining rows times
// the columns. The rows the scan has met are remaining rows too, so what
// it found stays found. The walks stop at a share of what the rest of the
// scan costs, and the scan goes on as it was. On success the open
// positions are those the scan would leave open, with their ends. Only
// the sorted remaining rows are read so: a term whose rows went into the
// list has had many passes that each excluded few of them.
bool TermSearch::PassFromSortedColumns(std::size_t scanned)
{
    const std::size_t remaining = m_remaining.size();
    if (m_listed || remaining < scanned + kScanBeforeColumns)
        return false;
    std::size_t budget = (remaining - scanned) * m_openCount / kColumnsShare;
    const auto step = [&] {
        if (budget == 0)
            return false;
        --budget;
        return true;
    };

    // Whether the pass runs to its end, and which open columns a remaining
    // row blocks; before that is known, a row is looked up in the sorted
    // remaining rows rather than all of them marked.
    const auto isRemaining = [&](int r) { return std::binary_search(m_remaining.begin(), m_remaining.end(), r); };
    bool runsToEnd = false;
    m_heldOwn.assign(m_openCount, 0);
    for (std::size_t i = 0; i < m_openCount; ++i) {
        const int p = m_openPs[i];
        const auto rows = m_index.NonTargetRowsByValue(p);
        for (std::size_t k = m_equalBegin[p]; k < m_equalEnd[p] && !m_heldOwn[i]; ++k) {
            if (!step())
                return false;
            m_heldOwn[i] = isRemaining(static_cast<int>(rows[k]));
        }
        runsToEnd = runsToEnd || !m_heldOwn[i];
    }
    if (!runsToEnd)
        return false;

    for (const int r : m_remaining)
        m_inside[r] = 1;
    const auto live = [&](int r) { return m_inside[r] != 0; };
    m_columnEnds.clear();
    bool withinBudget = true;
    for (std::size_t i = 0; i < m_openCount && withinBudget; ++i) {
        if (m_heldOwn[i])
            continue;
        const int p = m_openPs[i];
        const auto rows = m_index.NonTargetRowsByValue(p);
        std::size_t below = m_equalBegin[p];
        while (withinBudget && below > 0 && !live(static_cast<int>(rows[below - 1])))
            if ((withinBudget = step()))
                --below;
        std::size_t above = m_equalEnd[p];
        while (withinBudget && above < rows.size() && !live(static_cast<int>(rows[above])))
            if ((withinBudget = step()))
                ++above;
        if (withinBudget)
            m_columnEnds.push_back({p, below > 0 ? NearestLive(p, rows[below - 1], live) : End{},
                                    above < rows.size() ? NearestLive(p, rows[above], live) : End{}});
    }
    for (const int r : m_remaining)
        m_inside[r] = 0;
    if (!withinBudget)
        return false;

    m_openCount = 0;
    for (const ColumnEnds& ends : m_columnEnds) {
        const int p = ends.p;
        m_lowerRank[p] = ends.lower.row >= 0 ? ends.lower.rank : -1;
        m_lowerRow[p] = ends.lower.row;
        m_upperRank[p] = ends.upper.row >= 0 ? ends.upper.rank : kNoRank;
        m_upperRow[p] = ends.upper.row;
        m_openPs[m_openCount++] = p;
    }
    return true;
}

// The end of a pass at the rank of this remaining row: of the remaining
// rows with its value, the one the scan meets first (equal values differ
// only in the sign of zero, which the term shows).
template <typename Live>
TermSearch::End TermSearch::NearestLive(int p, int row, const Live& live) const
{
    const int rank = m_index.Rank(row, p);
    if (rank != m_zeroRank[p])
        return {row, rank};
    const auto& starts = m_index.NonTargetRankStarts(p);
    const auto rows = m_index.NonTargetRowsByValue(p);
    int best = row;
    for (std::size_t k = starts[rank]; k < starts[rank + 1]; ++k) {
        const int r = static_cast<int>(rows[k]);
        if (live(r) && ScanStep(m_row, r) < ScanStep(m_row, best))
            best = r;
    }
    return {best, rank};
}

// The same pass read from the lists of the positions in which each row
// differs from the target row: a row meets every open position but those,
// and the pass ends at the row that meets the last of them, the highest.
// Only the positions still unmet are followed row by row; the ends are read
// afterwards from the rows the pass went through, for the positions that
// need them.
bool TermSearch::SparseLaterPass(int blockedP)
{
    const int active = static_cast<int>(m_own.size());
    if (active - (blockedP >= 0 ? 1 : 0) == 0)
        return true;
    const int endedAt = m_index.HasDifferenceBits(m_class) ? UnmetByBits(blockedP) : UnmetByLists(blockedP);
    if (endedAt >= 0) {
        GatherEnds(endedAt);
        EndPassAt(endedAt);
        return false;
    }
    if (m_passRows.empty())
        for (int p = 0; p < active; ++p)
            if (p != blockedP)
                m_unmet.push_back(p);
    for (const int p : m_unmet)
        GatherEnds(p);
    AddBestOf(m_unmet);
    return true;
}

// The walk of a sparse pass: the rows it goes through before the one that
// ends it, and the position it ends at, or -1 with the positions no row met.
int TermSearch::UnmetByLists(int blockedP)
{
    const int active = static_cast<int>(m_own.size());
    int up = m_up;
    int down = m_down;
    m_passRows.clear();
    m_unmet.clear();
    while (up >= 0 || down >= 0) {
        const int r = TakeNearest(up, down);
        const auto differences = m_index.Differences(m_class, r);
        m_stillUnmet.clear();
        if (m_passRows.empty()) {
            for (const int p : differences)
                if (p != blockedP)
                    m_stillUnmet.push_back(p);
        } else {
            std::set_intersection(m_unmet.begin(), m_unmet.end(), differences.begin(), differences.end(),
                                  std::back_inserter(m_stillUnmet));
        }
        if (m_stillUnmet.empty())
            return !m_passRows.empty() ? m_unmet.back() : (active - 1 == blockedP ? active - 2 : active - 1);
        m_unmet.swap(m_stillUnmet);
        m_passRows.push_back(r);
    }
    return -1;
}

// The same walk over the differences as bits, a word of them at a time.
int TermSearch::UnmetByBits(int blockedP)
{
    const int active = static_cast<int>(m_own.size());
    const std::size_t words = m_index.DifferenceWords();
    m_unmetBits.resize(words);
    std::uint64_t* unmet = m_unmetBits.data();
    int up = m_up;
    int down = m_down;
    m_passRows.clear();
    m_unmet.clear();
    while (up >= 0 || down >= 0) {
        const int r = TakeNearest(up, down);
        const std::uint64_t* differences = m_index.DifferenceBits(m_class, r);
        std::uint64_t any = 0;
        if (m_passRows.empty()) {
            for (std::size_t w = 0; w < words; ++w)
                any |= differences[w] & ~BlockedBits(blockedP, w);
        } else {
            for (std::size_t w = 0; w < words; ++w)
                any |= unmet[w] & differences[w];
        }
        if (any == 0) {
            if (m_passRows.empty())
                return active - 1 == blockedP ? active - 2 : active - 1;
            // The highest position still unmet before this row.
            for (std::size_t w = words; w-- > 0;)
                if (unmet[w] != 0)
                    return static_cast<int>(64 * w) + 63 - std::countl_zero(unmet[w]);
        }
        if (m_passRows.empty()) {
            for (std::size_t w = 0; w < words; ++w)
                unmet[w] = differences[w] & ~BlockedBits(blockedP, w);
        } else {
            for (std::size_t w = 0; w < words; ++w)
                unmet[w] &= differences[w];
        }
        m_passRows.push_back(r);
    }
    if (!m_passRows.empty())
        for (std::size_t w = 0; w < words; ++w)
            for (std::uint64_t bits = unmet[w]; bits != 0; bits &= bits - 1)
                m_unmet.push_back(static_cast<int>(64 * w) + std::countr_zero(bits));
    return -1;
}

// The ends of position p over the rows of the pass, in the order it met
// them: each of those rows differs from the target row there.
void TermSearch::GatherEnds(int p)
{
    int lowerRank = -1;
    int upperRank = kNoRank;
    int lowerRow = -1;
    int upperRow = -1;
    const int own = m_ownRank[p];
    for (const int r : m_passRows) {
        const int x = m_index.Rank(r, p);
        if (x < own && x > lowerRank) {
            lowerRank = x;
            lowerRow = r;
        } else if (x > own && x < upperRank) {
            upperRank = x;
            upperRow = r;
        }
    }
    m_lowerRank[p] = lowerRank;
    m_upperRank[p] = upperRank;
    m_lowerRow[p] = lowerRow;
    m_upperRow[p] = upperRow;
}

// No row ended the pass: of the factors on these open positions, the one
// that keeps the most target rows ends the term.
void TermSearch::AddBestOf(std::span<const int> openPs)
{
    End lower;
    End upper;
    Factor best;
    int bestCount = 0;
    for (const int p : openPs) {
        EndsMet(p, lower, upper);
        TakeIfMore(MakeFactor(p, lower, upper), best, bestCount);
    }
    if (bestCount > 0)
        AddFactor(best);
}

// The pass ended at position p: its factor joins the term and the rows
// outside it are dropped.
void TermSearch::EndPassAt(int p)
{
    End lower;
    End upper;
    EndsMet(p, lower, upper);
    const Factor factor = MakeFactor(p, lower, upper);
    AddFactor(factor);
    KeepRowsInside(factor);
}

// Of the listed rows just above and just below the target row, the nearer
// (the one above on a tie); the walk steps past it.
int TermSearch::TakeNearest(int& up, int& down) const
{
    const int a = m_row;
    const bool takeUp = up >= 0 && (down < 0 || up - a <= a - down);
    const int r = takeUp ? up : down;
    if (takeUp)
        up = m_next[up];
    else
        down = m_prev[down];
    return r;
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
inline void TermSearch::EndsMet(int p, End& lower, End& upper) const
{
    lower = {m_lowerRow[p], m_lowerRank[p]};
    upper = {m_upperRow[p], m_upperRank[p]};
}

// Drops the remaining rows outside the factor from the sorted rows, at a
// cost that follows the rows that remain: cheapest for the few passes of
// most terms. When the passes of a term have cost a few times the rows it
// began with, the rows go into the list. When the rows inside the factor
// are not many more than the remaining ones, they are marked from the index
// instead of reading the table at rows far apart.
void TermSearch::KeepSortedRowsInside(const Factor& factor)
{
    m_sortedWork += m_remaining.size();
    const auto [begin, end] = RankRange(factor, m_index.NonTargetRankStarts(factor.p));
    if (end - begin > 8 * m_remaining.size()) {
        std::erase_if(m_remaining, [&](int r) { return !AdmitsRank(factor, m_index.Rank(r, factor.p)); });
    } else {
        const auto rows = m_index.NonTargetRowsByValue(factor.p);
        for (std::size_t i = begin; i < end; ++i)
            m_inside[rows[i]] = 1;
        std::erase_if(m_remaining, [&](int r) { return !m_inside[r]; });
        for (std::size_t i = begin; i < end; ++i)
            m_inside[rows[i]] = 0;
    }
    if (m_sortedWork > m_sortedBudget)
        ListRemaining();
}

// Drops the remaining rows outside the factor from the list, at a cost that follows the
// rows it drops rather than the rows that remain: the intervals of one
// column only narrow within a term (their ends are values of rows still
// in), so the rows outside one lie at the two ends of the column's order by
// value, beyond what earlier factors on it dropped already. When those ends
// hold more rows than remain, the remaining ones are tested instead.
void TermSearch::KeepRowsInside(const Factor& factor)
{
    if (!m_listed) {
        KeepSortedRowsInside(factor);
        return;
    }
    const int p = factor.p;
    const auto [begin, end] = RankRange(factor, m_index.NonTargetRankStarts(p));
    const std::size_t low = std::max(m_lowCut[p], begin);
    const std::size_t high = std::min(m_highCut[p], end);
    const std::size_t swept = (low - m_lowCut[p]) + (m_highCut[p] - high);
    // A walk of the list reads every remaining row's rank, far apart in
    // the table: it costs some times more per row than the other two.
    const std::size_t masked = 2 * m_index.NonTargetWords() + static_cast<std::size_t>(m_maskStep);
    if (m_maskStep > 0 && swept > masked && kWalkCost * m_liveCount > masked) {
        DropByMasks(p, low, high);
    } else if (swept <= m_liveCount) {
        const auto rows = m_index.NonTargetRowsByValue(p);
        const auto drop = [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i)
                if (m_liveStamp[rows[i]] == m_stamp)
                    Exclude(rows[i]);
        };
        drop(m_lowCut[p], low);
        drop(high, m_highCut[p]);
    } else {
        for (int r = m_head; r >= 0;) {
            const int next = m_next[r];
            if (!AdmitsRank(factor, m_index.Rank(r, p)))
                Exclude(r);
            r = next;
        }
    }
    m_lowCut[p] = low;
    m_highCut[p] = high;
}

// The same drop with the masks of the index: the rows before position low
// and from position high on in the order by value of p go, a word of rows
// at a time up to the nearest step, one by one from there. The rows outside
// the cuts of earlier factors are gone already, so a mask may hold them.
void TermSearch::DropByMasks(int p, std::size_t low, std::size_t high)
{
    const std::size_t step = static_cast<std::size_t>(m_maskStep);
    const auto rows = m_index.NonTargetRowsByValue(p);
    const auto drop = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (m_liveStamp[rows[i]] == m_stamp)
                Exclude(rows[i]);
    };
    if (low > m_lowCut[p]) {
        const std::size_t k = low / step;
        if (k * step > m_lowCut[p])
            DropMasked(m_index.RowsBefore(m_class, p, k));
        drop(std::max(k * step, m_lowCut[p]), low);
    }
    if (high < m_highCut[p]) {
        const std::size_t k = (high + step - 1) / step;
        if (k * step < m_highCut[p])
            DropMasked(m_index.RowsFrom(m_class, p, k));
        drop(high, std::min(k * step, m_highCut[p]));
    }
}

// The bits of the rows are cleared only here: a row dropped otherwise
// keeps its bit until a mask meets it, so that dropping a row costs no more
// than without the bits.
void TermSearch::DropMasked(const std::uint64_t* mask)
{
    const auto& nonTargets = m_index.NonTargetRows();
    for (std::size_t w = 0; w < m_liveBits.size(); ++w) {
        const std::uint64_t met = m_liveBits[w] & mask[w];
        m_liveBits[w] &= ~met;
        for (std::uint64_t bits = met; bits != 0; bits &= bits - 1) {
            const int r = nonTargets[64 * w + static_cast<std::size_t>(std::countr_zero(bits))];
            if (m_liveStamp[r] == m_stamp)
                Exclude(r);
        }
    }
}

// Whether the first factor on each column, the bounds the text keeps of
// it, lets in a non-target row that the merged bounds keep out.
bool TermSearch::FirstFactorsLetIn()
{
    m_narrowed.clear();
    for (const Factor& f : m_factors) {
        const Factor& merged = m_merged[f.p];
        if (merged.lowerRank != f.lowerRank || merged.lowerOwn != f.lowerOwn || merged.upperRank != f.upperRank ||
            merged.upperOwn != f.upperOwn)
            m_narrowed.push_back(f);
    }
    if (m_narrowed.empty())
        return false;
    const auto firstFactorsAdmit = [&](const SearchIndex::Index* ranks) {
        return std::all_of(m_factors.begin(), m_factors.end(), [&](const Factor& f) { return AdmitsRank(f, ranks[f.p]); });
    };
    // The merged bounds of a column lie within its first factor's, so a row
    // they keep out that the first factor lets in lies between the two in
    // the column's order by value: those rows are tried when they are fewer
    // than all of them.
    std::size_t between = 0;
    for (const Factor& f : m_narrowed) {
        const auto& starts = m_index.NonTargetRankStarts(f.p);
        const auto [firstBegin, firstEnd] = RankRange(f, starts);
        const auto [mergedBegin, mergedEnd] = RankRange(m_merged[f.p], starts);
        between += (mergedBegin - firstBegin) + (firstEnd - mergedEnd);
    }
    if (between < m_index.NonTargetRows().size()) {
        for (const Factor& f : m_narrowed) {
            const auto& starts = m_index.NonTargetRankStarts(f.p);
            const auto [firstBegin, firstEnd] = RankRange(f, starts);
            const auto [mergedBegin, mergedEnd] = RankRange(m_merged[f.p], starts);
            const auto rows = m_index.NonTargetRowsByValue(f.p);
            for (const auto& [from, to] : {std::pair{firstBegin, mergedBegin}, std::pair{mergedEnd, firstEnd}})
                for (std::size_t i = from; i < to; ++i)
                    if (firstFactorsAdmit(m_index.RanksOfRow(static_cast<int>(rows[i]))))
                        return true;
        }
        return false;
    }
    for (int r : m_index.NonTargetRows()) {
        const SearchIndex::Index* ranks = m_index.RanksOfRow(r);
        const bool keptOut = std::any_of(m_narrowed.begin(), m_narrowed.end(),
                                         [&](const Factor& f) { return !AdmitsRank(m_merged[f.p], ranks[f.p]); });
        if (keptOut && firstFactorsAdmit(ranks))
            return true;
    }
    return false;
}

// Only the first factor on each column is written: the later ones are
// what the removal of repeated factors drops, and a term of many passes
// on few columns would otherwise hold a factor per pass. Where that would
// make the term false, each column is written with its merged bounds.
void TermSearch::WriteOut(FoundTerm& term)
{
    const auto& cols = m_index.ActiveCols();
    const bool writeMerged = FirstFactorsLetIn();
    m_text.clear();
    term.model.factors.clear();
    term.model.factors.reserve(m_factors.size());
    term.model.firstFactors.clear();
    bool firstShown = false;
    for (const Factor& first : m_factors) {
        const Factor& merged = m_merged[first.p];
        term.model.factors.push_back({cols[first.p] + 1, Value(first.p, merged.lowerRow), merged.lowerOwn,
                                      Value(first.p, merged.upperRow), merged.upperOwn});
        const torv::Factor shown{cols[first.p] + 1, Value(first.p, first.lowerRow), first.lowerOwn,
                                 Value(first.p, first.upperRow), first.upperOwn};
        firstShown = firstShown || (!writeMerged && !SameBits(shown, term.model.factors.back()));
        const Factor& f = writeMerged ? merged : first;
        m_text += "( ";
        m_text += FormatNumber(Value(f.p, f.lowerRow), 6);
        m_text += f.lowerOwn ? " <= X" : " < X";
        m_text += std::to_string(cols[f.p] + 1);
        m_text += f.upperOwn ? " <= " : " < ";
        m_text += FormatNumber(Value(f.p, f.upperRow), 6);
        m_text += " )  &  ";
    }
    // The report writes the conditions the text shows; they are kept apart
    // only where they differ from the term's own.
    if (firstShown)
        for (const Factor& first : m_factors)
            term.model.firstFactors.push_back({cols[first.p] + 1, Value(first.p, first.lowerRow), first.lowerOwn,
                                               Value(first.p, first.upperRow), first.upperOwn});
    // A term's text may be kept until the report: it is built in a reused
    // buffer and copied out at its length, without the room it grew by.
    term.text.assign(m_text);
}

void TermSearch::Finish(FoundTerm& term, TermParts parts)
{
    term.covered.clear();
    term.coverRanges.clear();
    term.coveredClass = -1;
    term.written = parts == TermParts::Always || (!m_stoppedEarly && m_factors.size() <= kLongTermFactors);
    if (term.written) {
        WriteOut(term);
    } else {
        term.text.clear();
        term.model.factors.clear();
        term.model.firstFactors.clear();
    }

    // The covered rows: the target rows inside every factor, that is inside
    // the last factor on each column (the narrowest one there), found among
    // those inside the narrowest of these.
    for (Factor& f : m_factors) {
        m_hasFactor[f.p] = 0;
        f = m_narrowest[f.p];
    }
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
        // A large set of one factor is its interval: nothing to read.
        // (A term stopped early would have had more factors.)
        if (m_factors.size() == 1 && !m_stoppedEarly &&
            CoverStore::RangesPay(m_index.TargetRows().size(), range.second - range.first, 1)) {
            KeepAsRanges(term, m_factors.front(), range.second - range.first);
            return;
        }
        // Some factor admits only the rows equal to the own one: those are all.
        if (m_coversOwnClassOnly) {
            term.coveredClass = m_class;
            term.model.rank = static_cast<unsigned>(m_index.ClassMembers(m_class).size());
            return;
        }
        // One factor at a time over the candidates still in, without branches.
        const auto targets = m_index.TargetsByValue(m_factors[narrowest].p);
        m_covered.assign(targets.begin() + range.first, targets.begin() + range.second);
        // Equal target rows are inside the same factors: one of each class
        // is tested, when that saves much. Without equal target rows there
        // is nothing to save, and the classes are not read.
        const auto classes = m_index.TargetClasses();
        m_candidates.clear();
        bool byClass = false;
        if (m_index.TargetClassCount() < m_index.TargetCount()) {
            if (++m_classStamp == 0) {
                std::fill(m_classSeen.begin(), m_classSeen.end(), 0);
                m_classStamp = 1;
            }
            for (const int t : m_covered)
                if (m_classSeen[classes[t]] != m_classStamp) {
                    m_classSeen[classes[t]] = m_classStamp;
                    m_candidates.push_back(t);
                }
            byClass = 2 * m_candidates.size() < m_covered.size();
        }
        if (!byClass)
            m_candidates.swap(m_covered);
        for (std::size_t f = 0; f < m_factors.size(); ++f) {
            if (f == narrowest)
                continue;
            const Factor& factor = m_factors[f];
            const auto ranks = m_index.TargetRanks(factor.p);
            std::size_t kept = 0;
            for (const int t : m_candidates) {
                m_candidates[kept] = t;
                kept += AdmitsRank(factor, ranks[t]);
            }
            m_candidates.resize(kept);
        }
        if (byClass) {
            // Kept classes are marked with the next stamp.
            for (const int t : m_candidates)
                m_classSeen[classes[t]] = m_classStamp + 1;
            std::erase_if(m_covered, [&](int t) { return m_classSeen[classes[t]] != m_classStamp + 1; });
            ++m_classStamp;
        } else {
            m_covered.swap(m_candidates);
        }
        // Ascending positions, which is ascending rows.
        if (m_covered.size() > m_index.TargetRows().size() / kSortShare) {
            m_isCovered.assign(m_index.TargetRows().size(), 0);
            for (const int t : m_covered)
                m_isCovered[t] = 1;
            m_covered.clear();
            for (std::size_t t = 0; t < m_isCovered.size(); ++t)
                if (m_isCovered[t])
                    m_covered.push_back(static_cast<int>(t));
        } else {
            std::sort(m_covered.begin(), m_covered.end());
        }
    }
    term.covered.assign(m_covered.begin(), m_covered.end());
    term.model.rank = static_cast<unsigned>(m_covered.size());
}

// The covered rows of a term of one factor as the rank interval it admits.
void TermSearch::KeepAsRanges(FoundTerm& term, const Factor& factor, std::size_t size)
{
    term.coverRanges.insert(term.coverRanges.end(), {factor.p, factor.lowerOwn ? factor.lowerRank : factor.lowerRank + 1,
                                                     factor.upperOwn ? factor.upperRank : factor.upperRank - 1});
    term.model.rank = static_cast<unsigned>(size);
}

}  // namespace torv
