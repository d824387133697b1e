#pragma once

#include <string>
#include <vector>

#include "engine/SearchIndex.h"

// One finished term: its text, its row list and its cover.
struct FoundTerm {
    std::string text;
    std::string rows;
    unsigned cover = 0;
};

// Builds the term of one target row as the selection passes of the search
// would, without their scans of the whole table: a pass over all non-target
// rows takes its bounds, equal values and counts from the sorted columns of
// the index; a pass over the rows a term has not yet excluded scans those
// rows only, nearest first. One object per thread; it keeps its scratch.
class TermSearch {
public:
    explicit TermSearch(const SearchIndex& index);

    void Build(int targetRow, FoundTerm& term);

private:
    struct Factor {
        int p = 0;  // active position of the column
        double lower = 0.0;
        double upper = 0.0;
        bool lowerOwn = false;  // the end is the target row's own value, closed
        bool upperOwn = false;
    };

    bool FirstPass();
    void FirstPassEndedEarly();
    bool LaterPass(int blockedP);
    void TakeFullPassChoice(const std::vector<int>& openPs);
    void WindowBounds(int p, int lowRow, int highRow, Factor& factor) const;
    void WalkBounds(int p, int lowRow, int highRow, Factor& factor) const;
    double ValueMetFirst(int p, std::size_t groupBegin, std::size_t groupEnd) const;
    // The inside test of a factor: an own-value end admits the value itself.
    static bool Admits(const Factor& factor, double v);
    void CompleteWithOwnValue(Factor& factor) const;
    int CountTargetsInside(const Factor& factor) const;
    void Finish(FoundTerm& term);

    const SearchIndex& m_index;
    const WorkState& m_work;
    int m_row = 0;
    std::vector<double> m_own;  // the target row's value per active position
    std::vector<std::size_t> m_equalBegin;
    std::vector<std::size_t> m_equalEnd;
    std::vector<Factor> m_factors;
    std::vector<int> m_remaining;  // non-target rows not yet excluded, ascending
    std::vector<int> m_open;
    std::vector<double> m_lower;
    std::vector<double> m_upper;
    std::vector<char> m_hasLower;
    std::vector<char> m_hasUpper;
    std::vector<int> m_covered;
};
