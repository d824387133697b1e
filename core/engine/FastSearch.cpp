#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CTORV_SiView.h"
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

// Rows a worker takes at a time: few, so that the terms come in nearly in order.
constexpr int kRowsPerGrab = 4;

// Sets a flag when it goes, so that workers stop however the stage ends.
struct StopOnExit {
    std::atomic<bool>& stop;
    ~StopOnExit() { stop = true; }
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

    const SearchIndex index(w);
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
    w.g_termModels.reserve(count);
    std::vector<TermSlot> slots(count);
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    const auto buildTerms = [&] {
        // A worker that cannot even start still answers for the rows it takes.
        std::optional<TermSearch> search;
        std::exception_ptr failure;
        try {
            search.emplace(index);
        } catch (...) {
            failure = std::current_exception();
        }
        for (int start = next.fetch_add(kRowsPerGrab); start < count && !stop; start = next.fetch_add(kRowsPerGrab)) {
            for (int i = start; i < std::min(count, start + kRowsPerGrab); ++i) {
                try {
                    if (failure)
                        std::rethrow_exception(failure);
                    search->Build(searched[i], slots[i].term);
                } catch (...) {
                    slots[i].error = std::current_exception();
                }
                slots[i].ready.store(true, std::memory_order_release);
                slots[i].ready.notify_one();
            }
        }
    };
    // Threads pay only when there are more than a few terms.
    const int threads = std::min<int>(static_cast<int>(WorkerCount()), count / (2 * kRowsPerGrab));
    std::vector<std::jthread> pool;
    const StopOnExit stopWorkers{stop};
    if (threads > 1)
        for (int t = 0; t < threads; ++t)
            pool.emplace_back(buildTerms);
    else
        buildTerms();

    for (int k = 0; k < count; ++k) {
        m_strStatus = statusPrefix + std::to_string(k + 1);
        ProgressSetPos(k + 1);
        UpdateData(false);

        TermSlot& slot = slots[k];
        slot.ready.wait(false, std::memory_order_acquire);
        if (slot.error)
            std::rethrow_exception(slot.error);
        w.g_terms.push_back(std::move(slot.term.text));
        w.g_termCover.push_back(slot.term.cover);
        w.g_termRows.push_back(std::move(slot.term.rows));
        w.g_termModels.push_back(std::move(slot.term.model));
        ++w.g_termCount;
    }
    w.g_fileLines.clear();
}

}  // namespace torv
