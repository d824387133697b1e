#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CTORV_SiView.h"
#include "CoverStore.h"
#include "SearchIndex.h"
#include "TermSearch.h"
#include "Workers.h"
#include "Texts.h"

namespace torv {

namespace {

// The term of one searched target row, filled by whichever thread builds it.
struct TermSlot {
    FoundTerm term;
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
            m_search->Build(row, slot.term);
        } catch (...) {
            slot.error = std::current_exception();
        }
    }

private:
    std::optional<TermSearch> m_search;
    std::exception_ptr m_failure;
};

// Rows a worker takes at a time: few, so that the terms come in nearly in order.
constexpr int kRowsPerGrab = 4;

// Workers build at most this many terms beyond the last one taken in, so
// that the terms waiting take little memory however many threads there are.
constexpr int kRowsAhead = 256;

// Sets a flag when it goes, and wakes the workers that wait for room, so
// that they stop however the stage ends.
struct StopOnExit {
    std::atomic<bool>& stop;
    std::atomic<int>& taken;
    ~StopOnExit()
    {
        stop = true;
        taken = std::numeric_limits<int>::max() / 2;
        taken.notify_all();
    }
};

}  // namespace

// The terms of the target rows are independent of each other: they are
// built on all cores, while this thread reports progress and appends them in
// row order, as the row-by-row search does.
void CTORV_SiView::FastClassifyAndSearch()
{
    WorkState& w = m_work;
    const int targetCount = ClassifyRows();
    if (targetCount == 0)
        return;
    const std::string statusPrefix = SearchStatusPrefix(targetCount);
    ProgressSetRange(1, targetCount);
    ProgressSetStep(5);

    const SearchIndex index(w);
    w.g_fastCovers = std::make_shared<CoverStore>(index.TargetRows());
    std::vector<int> searched;
    for (int row : index.TargetRows()) {
        if (index.Collides(row))
            ++w.g_collisionCount;
        else
            searched.push_back(row);
    }
    if (w.g_collisionCount == targetCount) {
        MessageBox(Texts::AllTargetRowsCollide());
        return;
    }

    const int count = static_cast<int>(searched.size());
    std::vector<TermSlot> slots(count);
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::atomic<int> taken{0};
    const auto buildTerms = [&] {
        TermBuilder builder(index);
        for (int start = next.fetch_add(kRowsPerGrab); start < count && !stop; start = next.fetch_add(kRowsPerGrab)) {
            for (int t = taken.load(); start >= t + kRowsAhead && !stop; t = taken.load())
                taken.wait(t);
            for (int i = start; i < std::min(count, start + kRowsPerGrab); ++i) {
                builder.Build(searched[i], slots[i]);
                slots[i].ready.store(true, std::memory_order_release);
                slots[i].ready.notify_one();
            }
        }
    };
    // Threads pay only when there are more than a few terms.
    const int threads = std::min<int>(static_cast<int>(WorkerCount()), count / (2 * kRowsPerGrab));
    std::vector<std::jthread> pool;
    const StopOnExit stopWorkers{stop, taken};
    if (threads > 1)
        pool = StartThreads(threads, buildTerms);
    // Without a worker this thread builds each term as it takes it in.
    std::optional<TermBuilder> own;
    if (pool.empty())
        own.emplace(index);

    for (int k = 0; k < count; ++k) {
        m_strStatus = statusPrefix + std::to_string(k + 1);
        ProgressSetPos(k + 1);
        UpdateData(false);

        TermSlot& slot = slots[k];
        if (own)
            own->Build(searched[k], slot);
        else
            slot.ready.wait(false, std::memory_order_acquire);
        if (slot.error)
            std::rethrow_exception(slot.error);
        w.g_terms.push_back(std::move(slot.term.text));
        w.g_termCover.push_back(static_cast<unsigned>(slot.term.covered.size()));
        // The row list stays in the store until the reduction is done.
        w.g_fastCovers->Add(slot.term.covered);
        w.g_termRows.emplace_back();
        slot.term = {};
        taken.store(k + 1);
        taken.notify_all();
        ++w.g_termCount;
    }
    w.g_fileLines.clear();
}

}  // namespace torv
