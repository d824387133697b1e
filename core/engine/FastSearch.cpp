#include <algorithm>
#include <bit>
#include <cstdint>
#include <atomic>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "FastEngine.h"
#include "CoverStore.h"
#include "DeferredTerms.h"
#include "RowProjections.h"
#include "SearchIndex.h"
#include "TermSearch.h"
#include "Workers.h"
#include "core/model/StateCodes.h"
#include "core/model/Texts.h"

namespace torv {

namespace {

// The term of one searched target row, filled by whichever thread builds it.
struct TermSlot {
    FoundTerm term;
    long bytes = 0;  // what the term holds while it waits to be taken in
    std::exception_ptr error;
    std::atomic<bool> ready{false};
};

// Builds terms into their slots. One that cannot even set up its search
// still answers for the rows it takes, with that failure.
class TermBuilder {
public:
    explicit TermBuilder(const SearchIndex& index)
    {
        try {
            m_search.emplace(index);
        } catch (...) {
            m_failure = std::current_exception();
        }
    }
    void Build(int row, TermSlot& slot)
    {
        try {
            if (m_failure)
                std::rethrow_exception(m_failure);
            m_search->Build(row, slot.term, TermParts::ShortOnly);
        } catch (...) {
            slot.error = std::current_exception();
        }
    }

private:
    std::optional<TermSearch> m_search;
    std::exception_ptr m_failure;
};

// Whether two rows hold the very same numbers on the active columns: equal
// values may still differ in the sign of zero, which a term shows.
bool SameValues(const SearchIndex& index, int a, int b)
{
    const WorkState& w = index.Work();
    return std::all_of(index.ActiveCols().begin(), index.ActiveCols().end(), [&](int col) {
        return std::bit_cast<std::uint64_t>(w.g_table[a][col]) == std::bit_cast<std::uint64_t>(w.g_table[b][col]);
    });
}

// For each searched row, the earlier one whose term it has for certain,
// -1 for none: a row equal to it on the active columns with no non-target
// row between them, nor on the far side of either. The search then meets
// the same non-target rows in the same order from both, and the term
// depends on nothing else.
std::vector<int> SameTerms(const SearchIndex& index, const std::vector<int>& searched)
{
    std::vector<int> sameAs(searched.size(), -1);
    const std::vector<int>& nonTargets = index.NonTargetRows();
    if (nonTargets.empty())
        return sameAs;
    // By class, the first searched row below every non-target row and the
    // first above them all.
    std::vector<int> firstBelow(index.TargetClassCount(), -1);
    std::vector<int> firstAbove(index.TargetClassCount(), -1);
    for (std::size_t i = 0; i < searched.size(); ++i) {
        const int row = searched[i];
        const int c = index.TargetClasses()[index.TargetPosition(row)];
        std::vector<int>* first = row < nonTargets.front() ? &firstBelow : row > nonTargets.back() ? &firstAbove : nullptr;
        if (!first)
            continue;
        if ((*first)[c] < 0)
            (*first)[c] = static_cast<int>(i);
        else if (SameValues(index, row, searched[(*first)[c]]))
            sameAs[i] = (*first)[c];
    }
    return sameAs;
}

// Rows a worker takes at a time: few, so that the terms come in nearly in order.
constexpr int kRowsPerGrab = 4;

// Workers build this many terms beyond the last one taken in, and up to
// kMostRowsAhead while the terms waiting take less than kAheadBytes, so that
// they take little memory however many threads there are. The wider window
// keeps the workers going while the term the taker waits for is a slow one,
// or its thread was preempted on a loaded host.
constexpr int kRowsAhead = 256;
constexpr int kMostRowsAhead = 2048;
constexpr long kAheadBytes = 4L << 20;

// About what a term holds while it waits in its slot.
long HeldBytes(const FoundTerm& term)
{
    const Term& model = term.model;
    return static_cast<long>(sizeof term + term.text.capacity() +
                             term.covered.capacity() * sizeof(CoverStore::Position) +
                             term.coverRanges.capacity() * sizeof(int) + model.rows.capacity() * sizeof(int) +
                             (model.factors.capacity() + model.firstFactors.capacity()) * sizeof(Factor));
}

// Searched rows times table rows, below which the search keeps to one thread.
constexpr long kSearchWorthHelpers = 1L << 20;

// Terms handed over in order from the threads that build them to the one
// that takes them in, without a wake-up per term: a builder too far ahead
// sleeps until a batch of terms has been taken in, and the taker, when its
// next term is not there, is woken by the builder of that term alone.
class Handover {
public:
    // Called by a builder before it builds from `start` on.
    void WaitForRoom(int start, const std::atomic<bool>& stop)
    {
        for (int t = m_taken.load(); !Room(start, t) && !stop; t = m_taken.load()) {
            m_roomWaiters.fetch_add(1);
            m_taken.wait(t);
            m_roomWaiters.fetch_sub(1);
        }
    }
    // Called by a builder once term i is in its slot.
    void Ready(TermSlot& slot, int i)
    {
        slot.bytes = HeldBytes(slot.term);
        m_waitingBytes.fetch_add(slot.bytes);
        slot.ready.store(true);
        int waitedFor = i;
        if (m_takerWaits.load() == i && m_takerWaits.compare_exchange_strong(waitedFor, -1))
            m_takerWaits.notify_one();
    }
    // The taker waits for term k, which a builder has taken on.
    void WaitFor(const TermSlot& slot, int k)
    {
        // The builders that wait for room may hold no term the taker waits
        // for, but only the taker wakes them.
        if (m_roomWaiters.load() > 0)
            m_taken.notify_all();
        m_takerWaits.store(k);
        if (!slot.ready.load())
            m_takerWaits.wait(k);
        m_takerWaits.store(-1);
    }
    // The taker has taken in term k from its slot.
    void Taken(const TermSlot& slot, int k)
    {
        m_waitingBytes.fetch_sub(slot.bytes);
        m_taken.store(k + 1);
        if ((k + 1) % kWakeEvery == 0 && m_roomWaiters.load() > 0)
            m_taken.notify_all();
    }
    // Lets every builder that waits for room go.
    void Open()
    {
        m_taken.store(std::numeric_limits<int>::max() / 2);
        m_taken.notify_all();
    }

private:
    bool Room(int start, int taken) const
    {
        return start < taken + kRowsAhead || (start < taken + kMostRowsAhead && m_waitingBytes.load() < kAheadBytes);
    }

    static constexpr int kWakeEvery = kRowsAhead / 4;
    std::atomic<long> m_waitingBytes{0};
    std::atomic<int> m_taken{0};
    std::atomic<int> m_roomWaiters{0};
    std::atomic<int> m_takerWaits{-1};
};

// Sets a flag when it goes, and lets the builders that wait for room go,
// so that they stop however the stage ends.
struct StopOnExit {
    std::atomic<bool>& stop;
    Handover& handover;
    ~StopOnExit()
    {
        stop = true;
        handover.Open();
    }
};

}  // namespace

// The terms of the target rows are independent of each other: they are
// built on all cores, while this thread reports progress and appends them in
// row order, as the row-by-row search does.
void FastEngine::ClassifyAndSearch()
{
    WorkState& w = m_work;
    const auto [targetCount, statusPrefix] = StartSearch();
    if (targetCount == 0)
        return;

    m_deferred.reset();
    std::vector<int> searched;
    // Orders made for several runs on these rows, when they are these rows'.
    const ColumnOrders* orders = OrdersOfWork(w, m_run.request.columnOrders.get());
    const RowProjections projections(w, orders ? &orders->hashes : nullptr);
    for (int row = 0; row < w.g_rowCount; ++row) {
        if (w.g_rowClass[row] != kTargetRow)
            continue;
        if (projections.Collides(row))
            ++w.g_collisionCount;
        else
            searched.push_back(row);
    }
    if (w.g_collisionCount == targetCount) {
        Message(Texts::AllTargetRowsCollide());
        return;
    }
    m_run.sink.StageEnded("collisions");
    // Nothing reads the file's lines from here on: their memory goes to the
    // index and the terms.
    w.g_fileLines.clear();
    const auto shared = std::make_shared<const SearchIndex>(w, projections.Hashes(), orders);
    m_run.sink.StageEnded("index");
    const SearchIndex& index = *shared;
    m_covers = std::make_shared<CoverStore>(index.TargetRows(), shared);
    auto deferred = std::make_shared<DeferredTerms>(shared);

    const int count = static_cast<int>(searched.size());
    const std::vector<int> sameAs = SameTerms(index, searched);
    w.g_termModels.reserve(count);
    std::vector<TermSlot> slots(count);
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    Handover handover;
    // One builder per thread that builds: this one's made when it first builds.
    std::optional<TermBuilder> own;
    const auto buildGrab = [&](TermBuilder& builder, int start) {
        for (int i = start; i < std::min(count, start + kRowsPerGrab); ++i) {
            if (sameAs[i] < 0)
                builder.Build(searched[i], slots[i]);
            handover.Ready(slots[i], i);
        }
    };
    const auto buildTerms = [&] {
        TermBuilder builder(index);
        for (int start = next.fetch_add(kRowsPerGrab); start < count && !stop; start = next.fetch_add(kRowsPerGrab)) {
            handover.WaitForRoom(start, stop);
            buildGrab(builder, start);
        }
    };
    // Helpers pay only when there are more than a few terms to search, and
    // terms enough over rows enough: waking one costs as much as a small
    // table's whole search. A row that has an earlier row's term costs nothing.
    const int toSearch = static_cast<int>(std::count(sameAs.begin(), sameAs.end(), -1));
    const bool worthHelpers = static_cast<long>(toSearch) * w.g_rowCount >= kSearchWorthHelpers;
    const int helpers =
        worthHelpers ? std::min<int>(static_cast<int>(WorkerCount()) - 1, toSearch / (2 * kRowsPerGrab) - 1) : 0;
    LentWork lent(helpers, buildTerms);
    // Goes first, so that the helpers stop however the loop ends.
    const StopOnExit stopWorkers{stop, handover};

    // By class of target rows, the first entry that covers it alone, -1 for none.
    std::vector<int> classEntries(index.TargetClassCount(), -1);
    for (int k = 0; k < count; ++k) {
        m_status = statusPrefix + std::to_string(k + 1);
        ProgressSetPos(k + 1);
        Refresh();
        // The helpers stop with the loop, however it ends.
        StopIfRequested();

        TermSlot& slot = slots[k];
        // While its term is not there, this thread builds the next ones no
        // helper has taken, within the same distance ahead: the pool's
        // threads may be few or all busy with other work.
        while (!slot.ready.load()) {
            int start = next.load();
            if (start < count && start < k + kRowsAhead && next.compare_exchange_strong(start, start + kRowsPerGrab)) {
                if (!own)
                    own.emplace(index);
                buildGrab(*own, start);
            } else if (start >= count || start >= k + kRowsAhead) {
                handover.WaitFor(slot, k);
            }
        }
        if (slot.error)
            std::rethrow_exception(slot.error);
        if (sameAs[k] >= 0) {
            const std::size_t first = static_cast<std::size_t>(w.g_terms.size()) - (k - sameAs[k]);
            w.g_terms.push_back(w.g_terms[first]);
            w.g_termCover.push_back(w.g_termCover[first]);
            m_covers->AddSameAs(first);
            deferred->AddSameAs(first);
            w.g_termModels.push_back(w.g_termModels[first]);
        } else {
            w.g_terms.push_back(std::move(slot.term.text));
            w.g_termCover.push_back(slot.term.model.rank);
            // The row list stays in the store until the reduction is done.
            // A class's rows are one set, looked up once.
            if (const int c = slot.term.coveredClass; c >= 0) {
                int& entry = classEntries[c];
                if (entry >= 0) {
                    m_covers->AddSameAs(static_cast<std::size_t>(entry));
                } else {
                    entry = static_cast<int>(m_covers->Count());
                    m_covers->Add(index.ClassMembers(c));
                }
            } else if (slot.term.coverRanges.empty()) {
                m_covers->Add(slot.term.covered);
            } else {
                m_covers->AddRanges(slot.term.coverRanges, slot.term.model.rank);
            }
            deferred->Add(slot.term.written ? -1 : searched[k]);
            w.g_termModels.push_back(std::move(slot.term.model));
        }
        w.g_termRows.emplace_back();
        slot.term = {};
        handover.Taken(slot, k);
        ++w.g_termCount;
    }
    lent.Join();
    // The index stays only for terms to build again.
    if (deferred->AnyDeferred())
        m_deferred = std::move(deferred);
}

}  // namespace torv
