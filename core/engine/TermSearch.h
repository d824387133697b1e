#pragma once

#include <string>
#include <vector>

#include "Model.h"
#include "SearchIndex.h"

namespace torv {

// One finished term: its text, its row list and its cover, and the same as numbers.
struct FoundTerm {
    std::string text;
    std::string rows;
    unsigned cover = 0;
    Term model;
};

// Builds the term of one target row as the selection passes of the search
// would, without their scans of the whole table: the first pass, over all
// non-target rows, takes its bounds, equal values and counts from the sorted
// columns of the index; a later pass scans only the rows the term has not
// yet excluded, nearest first. One object per thread; it keeps its scratch.
class TermSearch {
public:
    explicit TermSearch(const SearchIndex& index);

    void Build(int targetRow, FoundTerm& term);

private:
    // A factor, with the ranks of its ends; an own end is the target row's
    // own value, closed, the other kind a neighbour's value, open.
    struct Factor {
        int p = 0;
        double lower = 0.0;
        double upper = 0.0;
        int lowerRank = 0;
        int upperRank = 0;
        bool lowerOwn = false;
        bool upperOwn = false;
    };
    // The end a pass found on one side: the value and a row that has it,
    // or no row when no value lies on that side.
    struct End {
        double value = 0.0;
        int row = -1;
    };

    bool FirstPass();
    void FirstPassEndedEarly();
    bool NearbyRowsEndFirstPass();
    void KeepFirstPassRowsInside(const Factor& factor);
    bool LaterPass(int blockedP);
    bool StartScan(int blockedP);
    int ScanRow(int r);
    void EndsMet(int p, End& lower, End& upper) const;
    void WindowEnds(int p, int lowRow, int highRow, End& lower, End& upper) const;
    bool WalkEnds(int p, int lowRow, int highRow, End& lower, End& upper) const;
    double ValueMetFirst(int p, int rank) const;
    Factor MakeFactor(int p, const End& lower, const End& upper) const;
    void TakeIfMore(const Factor& factor, Factor& best, int& bestCount) const;
    void KeepRowsInside(const Factor& factor);
    static bool AdmitsRank(const Factor& factor, int rank);
    static std::pair<std::size_t, std::size_t> RankRange(const Factor& factor, const std::vector<SearchIndex::Index>& starts);
    void Finish(FoundTerm& term);

    const SearchIndex& m_index;
    const WorkState& m_work;
    int m_row = 0;
    // Per active position: the own value, its rank, and the non-target rows
    // (by value) that hold it.
    std::vector<double> m_own;
    std::vector<int> m_ownRank;
    std::vector<std::size_t> m_equalBegin;
    std::vector<std::size_t> m_equalEnd;
    std::vector<Factor> m_factors;
    std::vector<int> m_remaining;  // non-target rows not yet excluded, ascending
    // Per active position, for the scans of later passes: the ranks and
    // rows of the ends met so far, and the open positions.
    std::vector<int> m_lowerRank;
    std::vector<int> m_upperRank;
    std::vector<int> m_lowerRow;
    std::vector<int> m_upperRow;
    std::vector<int> m_openPs;
    std::size_t m_openCount = 0;
    std::size_t m_usable = 0;
    std::size_t m_equal = 0;
    std::vector<char> m_inside;  // by row, all 0 between uses
    std::vector<int> m_covered;
};

}  // namespace torv
