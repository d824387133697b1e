#include "SearchIndex.h"

#include <algorithm>

#include "core/model/Pages.h"
#include "core/model/StateCodes.h"
#include "Workers.h"

namespace torv {

namespace {

std::vector<int> ActiveColumns(const WorkState& work)
{
    std::vector<int> active;
    for (int col = 0; col < work.g_colCount; ++col)
        if (work.g_colState[col] == kColumnSearched)
            active.push_back(col);
    return active;
}

}  // namespace

const ColumnOrders* OrdersOfWork(const WorkState& work, const ColumnOrders* orders)
{
    return orders && orders->rowCount == work.g_rowCount && orders->columns == ActiveColumns(work) ? orders : nullptr;
}

SearchIndex::SearchIndex(const WorkState& work, const std::vector<std::uint64_t>& rowHashes, const ColumnOrders* orders)
    : m_work(work), m_activeCols(ActiveColumns(work))
{
    m_targetPosition.resize(work.g_rowCount);
    m_nonTargetPosition.resize(work.g_rowCount);
    for (int row = 0; row < work.g_rowCount; ++row) {
        if (work.g_rowClass[row] == kTargetRow) {
            m_targetPosition[row] = static_cast<Index>(m_targetRows.size());
            m_targetRows.push_back(row);
        } else {
            m_nonTargetPosition[row] = static_cast<Index>(m_nonTargetRows.size());
            m_nonTargetRows.push_back(row);
        }
    }

    const std::size_t active = m_activeCols.size();
    m_rank.resize(active * work.g_rowCount);
    m_nonTargetByValue.resize(active * m_nonTargetRows.size());
    m_nonTargetStarts.resize(active);
    m_targetByValue.resize(active * m_targetRows.size());
    m_targetStarts.resize(active);
    m_targetRanks.resize(active * m_targetRows.size());
    MapRanks();
    ForColumnBlocks(active, static_cast<std::size_t>(work.g_rowCount), [this, orders](int block) { SortColumns(block, orders); });
    ClassifyTargets(rowHashes);
    ListDifferences();
    MaskRows();
}

// Every block of columns writes its ranks across all rows: threads that
// meet on the same new page each fault it in, and the faster catch up with
// the slowest, so that all of them end up faulting every page together.
// The ranks are mapped in first instead, a large page by one thread. (The
// other arrays are written a column by one thread, and mapped in as they
// are: mapped in at once they would be resident beside every thread's
// scratch, 2 MB more at the peak.)
void SearchIndex::MapRanks()
{
    if (m_rank.size() * sizeof(Index) < kLargePage)
        return;
    const std::size_t step = kLargePage / sizeof(Index);
    const int parts = static_cast<int>((m_rank.size() + step - 1) / step);
    ParallelFor(parts, [this, step](int part) {
        const std::size_t from = static_cast<std::size_t>(part) * step;
        MapForWriting(m_rank.data() + from, std::min(step, m_rank.size() - from) * sizeof(Index));
    });
}

// A few columns at a time, so that each row of the table is read once for
// all of them.
void SearchIndex::SortColumns(int block, const ColumnOrders* orders)
{
    const int first = block * static_cast<int>(kColumnsPerBlock);
    const int count = std::min(static_cast<int>(kColumnsPerBlock), static_cast<int>(m_activeCols.size()) - first);
    const std::size_t rows = m_work.g_rowCount;
    std::vector<std::vector<Index>> ranksByRow(count, std::vector<Index>(rows));
    if (orders) {
        for (int k = 0; k < count; ++k) {
            const std::size_t base = (first + k) * rows;
            const std::uint32_t* ranks = orders->ranks.data() + base;
            DivideColumn(first + k, orders->rows.data() + base,
                         [ranks](std::size_t i) { return i == 0 || ranks[i] != ranks[i - 1]; }, ranksByRow[k].data());
        }
    } else {
        SortColumnBlock(block, rows, m_activeCols, [this](std::size_t row) { return m_work.g_table[row]; },
                        [&](std::size_t p, const std::vector<std::uint64_t>& sorted, const std::vector<Index>& byValue) {
                            DivideColumn(static_cast<int>(p), byValue.data(),
                                         [&sorted](std::size_t i) { return i == 0 || sorted[i] != sorted[i - 1]; },
                                         ranksByRow[p - static_cast<std::size_t>(first)].data());
                        });
    }
    // Ranks are read by row while searching: written in place, with no
    // copy by column, which would add a third to the index at its peak;
    // row by row, the block's columns at once, since a column's ranks in
    // the order of its values would each touch a line of memory of their own.
    const std::size_t active = m_activeCols.size();
    for (std::size_t row = 0; row < rows; ++row) {
        if (row + kRowsAheadOfBlock < rows)
            __builtin_prefetch(m_rank.data() + (row + kRowsAheadOfBlock) * active + first, 1);
        Index* rankOfRow = m_rank.data() + row * active + first;
        for (int k = 0; k < count; ++k)
            rankOfRow[k] = ranksByRow[k][row];
    }
}

template <typename NewRank>
void SearchIndex::DivideColumn(int p, const Index* byValue, NewRank newRank, Index* rankByRow)
{
    const std::size_t targetBase = static_cast<std::size_t>(p) * m_targetRows.size();
    Index* nonTargetByValue = m_nonTargetByValue.data() + static_cast<std::size_t>(p) * m_nonTargetRows.size();
    Index* targetByValue = m_targetByValue.data() + targetBase;
    std::vector<Index>& nonTargetStarts = m_nonTargetStarts[p];
    std::vector<Index>& targetStarts = m_targetStarts[p];
    Index nonTarget = 0;
    Index target = 0;
    int rank = -1;
    const std::size_t rows = m_work.g_rowCount;
    for (std::size_t i = 0; i < rows; ++i) {
        const Index row = byValue[i];
        if (newRank(i)) {
            ++rank;
            nonTargetStarts.push_back(nonTarget);
            targetStarts.push_back(target);
        }
        rankByRow[row] = static_cast<Index>(rank);
        if (m_work.g_rowClass[row] == kTargetRow) {
            m_targetRanks[targetBase + m_targetPosition[row]] = static_cast<Index>(rank);
            targetByValue[target++] = m_targetPosition[row];
        } else {
            nonTargetByValue[nonTarget++] = row;
        }
    }
    nonTargetStarts.push_back(nonTarget);
    targetStarts.push_back(target);
}

void SearchIndex::ClassifyTargets(const std::vector<std::uint64_t>& rowHashes)
{
    const std::size_t active = m_activeCols.size();
    std::vector<std::pair<std::uint64_t, Index>> byHash;
    byHash.reserve(m_targetRows.size());
    for (std::size_t t = 0; t < m_targetRows.size(); ++t)
        byHash.emplace_back(rowHashes[m_targetRows[t]], static_cast<Index>(t));
    std::sort(byHash.begin(), byHash.end());
    m_targetClass.assign(m_targetRows.size(), 0);
    // Each run of equal hashes holds few rows; equal ones take the class of
    // the first of them.
    for (std::size_t begin = 0; begin < byHash.size();) {
        std::size_t end = begin;
        while (end < byHash.size() && byHash[end].first == byHash[begin].first)
            ++end;
        for (std::size_t i = begin; i < end; ++i) {
            const Index* ranks = RanksOfRow(m_targetRows[byHash[i].second]);
            std::size_t same = begin;
            while (same < i && !std::equal(ranks, ranks + active, RanksOfRow(m_targetRows[byHash[same].second])))
                ++same;
            m_targetClass[byHash[i].second] =
                same < i ? m_targetClass[byHash[same].second] : static_cast<Index>(m_targetClassCount++);
        }
        begin = end;
    }
    // The members of each class, ascending, by counting.
    m_classStarts.assign(static_cast<std::size_t>(m_targetClassCount) + 1, 0);
    for (const Index c : m_targetClass)
        ++m_classStarts[c + 1];
    for (int c = 0; c < m_targetClassCount; ++c)
        m_classStarts[c + 1] += m_classStarts[c];
    m_classMembers.resize(m_targetClass.size());
    std::vector<Index> filled(m_classStarts.begin(), m_classStarts.end() - 1);
    for (std::size_t t = 0; t < m_targetClass.size(); ++t)
        m_classMembers[filled[m_targetClass[t]]++] = static_cast<Index>(t);
}

// A class of many equal target rows makes terms of many passes cheap when
// its rows differ from the non-target rows in a third of the columns or
// fewer: a pass then reads those columns only (in more, reading the lists
// costs more than reading the rows). The lists are tried for the largest
// classes, for some times the work of reading the table once, and kept
// while they are short and all of them hold no more entries than the table
// has cells. A class whose lists grow longer has its differences as bits
// alone, a few words a row however many there are, which a pass still
// reads faster than the row's ranks.
void SearchIndex::ListDifferences()
{
    constexpr int kMinMembers = 16;
    constexpr std::size_t kTries = 16;
    constexpr std::size_t kShortShare = 3;
    m_differenceSlot.assign(m_targetClassCount, -1);
    const std::size_t active = m_activeCols.size();
    std::vector<int> members(m_targetClassCount, 0);
    std::vector<int> firstMember(m_targetClassCount, -1);
    for (std::size_t t = 0; t < m_targetClass.size(); ++t) {
        ++members[m_targetClass[t]];
        if (firstMember[m_targetClass[t]] < 0)
            firstMember[m_targetClass[t]] = static_cast<int>(t);
    }
    std::vector<int> classes;
    for (int c = 0; c < m_targetClassCount; ++c)
        if (members[c] >= kMinMembers)
            classes.push_back(c);
    std::sort(classes.begin(), classes.end(), [&](int a, int b) { return members[a] > members[b]; });
    if (classes.size() > kTries)
        classes.resize(kTries);

    const std::size_t cells = m_nonTargetRows.size() * active;
    std::size_t listed = 0;
    for (const int c : classes) {
        const std::size_t limit = std::min(cells / kShortShare, cells - listed);
        const Index* own = RanksOfRow(m_targetRows[firstMember[c]]);
        std::vector<std::uint32_t> offsets(m_work.g_rowCount + 1, 0);
        std::vector<Index> differences;
        bool isShort = true;
        for (int row = 0; row < m_work.g_rowCount && isShort; ++row) {
            offsets[row] = static_cast<std::uint32_t>(differences.size());
            if (m_work.g_rowClass[row] == 2)
                continue;
            const Index* ranks = RanksOfRow(row);
            for (std::size_t p = 0; p < active; ++p)
                if (ranks[p] != own[p])
                    differences.push_back(static_cast<Index>(p));
            isShort = differences.size() <= limit;
        }
        const std::size_t words = DifferenceWords();
        if (!isShort) {
            std::vector<std::uint64_t> bits(words * m_work.g_rowCount, 0);
            for (int row = 0; row < m_work.g_rowCount; ++row) {
                if (m_work.g_rowClass[row] == kTargetRow)
                    continue;
                const Index* ranks = RanksOfRow(row);
                for (std::size_t p = 0; p < active; ++p)
                    if (ranks[p] != own[p])
                        bits[row * words + p / 64] |= std::uint64_t{1} << (p % 64);
            }
            m_differenceSlot[c] = static_cast<int>(m_differences.size());
            m_differenceOffsets.emplace_back();
            m_differences.emplace_back();
            m_differenceBits.push_back(std::move(bits));
            continue;
        }
        listed += differences.size();
        offsets[m_work.g_rowCount] = static_cast<std::uint32_t>(differences.size());
        m_differenceSlot[c] = static_cast<int>(m_differences.size());
        // Bits where the lists are long: a pass then intersects a row in a
        // few words instead of merging lists.
        std::vector<std::uint64_t> bits;
        if (words * sizeof(std::uint64_t) * m_work.g_rowCount <= differences.size() * sizeof(Index)) {
            bits.assign(words * m_work.g_rowCount, 0);
            for (int row = 0; row < m_work.g_rowCount; ++row)
                for (std::uint32_t k = offsets[row]; k < offsets[row + 1]; ++k)
                    bits[row * words + differences[k] / 64] |= std::uint64_t{1} << (differences[k] % 64);
        }
        m_differenceOffsets.push_back(std::move(offsets));
        m_differences.push_back(std::move(differences));
        m_differenceBits.push_back(std::move(bits));
    }
}

// The masks take room that grows with the square of the non-target rows:
// they are made for the classes that fit in what is left of a few MB, at the
// finest step that fits, and not at all past the coarsest. Only classes
// whose differences are bits have them: rows of few differences drop a row
// or two a pass, for which the list is quicker.
void SearchIndex::MaskRows()
{
    constexpr std::size_t kMaskBytes = std::size_t{4} << 20;
    constexpr int kFinestStep = 8;
    constexpr int kCoarsestStep = 1024;
    const std::size_t active = m_activeCols.size();
    const std::size_t rows = m_nonTargetRows.size();
    const std::size_t words = NonTargetWords();
    std::vector<int> memberOf(m_differences.size(), -1);
    for (std::size_t t = 0; t < m_targetClass.size(); ++t) {
        const int slot = m_differenceSlot[m_targetClass[t]];
        if (slot >= 0 && memberOf[slot] < 0)
            memberOf[slot] = static_cast<int>(t);
    }
    m_rowMasks.resize(m_differences.size());
    std::size_t room = kMaskBytes;
    for (std::size_t slot = 0; slot < m_differences.size() && rows > 0; ++slot) {
        if (m_differenceBits[slot].empty())
            continue;
        const Index* own = RanksOfRow(m_targetRows[memberOf[slot]]);
        RowMasks& masks = m_rowMasks[slot];
        masks.before.resize(active);
        masks.from.resize(active);
        masks.firstFrom.resize(active);
        const auto count = [&](int step) {
            std::size_t total = 0;
            for (std::size_t p = 0; p < active; ++p) {
                const std::vector<Index>& starts = m_nonTargetStarts[p];
                const std::size_t firstFrom = (starts[own[p] + 1] + step - 1) / step;
                const std::size_t lastFrom = (rows - 1) / step;
                masks.before[p] = total;
                total += starts[own[p]] / step;
                masks.from[p] = total;
                masks.firstFrom[p] = firstFrom;
                total += lastFrom >= firstFrom ? lastFrom - firstFrom + 1 : 0;
            }
            return total;
        };
        // Finer steps than half a mask's words save less than the words cost.
        int step = kFinestStep;
        while (step < kCoarsestStep && 2 * static_cast<std::size_t>(step) < words)
            step *= 2;
        while (step <= kCoarsestStep && count(step) * words * sizeof(std::uint64_t) > room)
            step *= 2;
        if (step > kCoarsestStep)
            continue;
        const std::size_t total = count(step);
        room -= total * words * sizeof(std::uint64_t);
        masks.step = step;
        masks.bits.assign(total * words, 0);
        const auto maskColumn = [&, step](int pi) {
            const std::size_t p = static_cast<std::size_t>(pi);
            const auto byValue = NonTargetRowsByValue(pi);
            const auto set = [&](std::uint64_t* mask, std::size_t from, std::size_t to) {
                for (std::size_t i = from; i < to; ++i) {
                    const Index n = m_nonTargetPosition[byValue[i]];
                    mask[n / 64] |= std::uint64_t{1} << (n % 64);
                }
            };
            const std::size_t before = masks.from[p] - masks.before[p];
            for (std::size_t k = 1; k <= before; ++k) {
                std::uint64_t* mask = masks.bits.data() + (masks.before[p] + k - 1) * words;
                if (k > 1)
                    std::copy(mask - words, mask, mask);
                set(mask, (k - 1) * step, k * step);
            }
            const std::size_t next = p + 1 < active ? masks.before[p + 1] : total;
            const std::size_t from = next - masks.from[p];
            for (std::size_t j = from; j-- > 0;) {
                const std::size_t k = masks.firstFrom[p] + j;
                std::uint64_t* mask = masks.bits.data() + (masks.from[p] + j) * words;
                if (j + 1 < from)
                    std::copy(mask + words, mask + 2 * words, mask);
                set(mask, k * step, std::min(rows, (k + 1) * step));
            }
        };
        if (masks.bits.size() >= 100000)
            ParallelFor(static_cast<int>(active), maskColumn);
        else
            for (std::size_t p = 0; p < active; ++p)
                maskColumn(static_cast<int>(p));
    }
}

}  // namespace torv
