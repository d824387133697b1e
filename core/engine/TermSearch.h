#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "CoverStore.h"
#include "core/model/Model.h"
#include "SearchIndex.h"

namespace torv {

// Terms of more factors than this are long: a search may leave out their
// text and numbers, which are then made again for the few the report lists.
constexpr std::size_t kLongTermFactors = 16;

// What a build writes besides the covered rows: the text and numbers of
// every term, or of the short ones only.
enum class TermParts { Always, ShortOnly };

// One finished term: its text, the target rows it covers, as ascending
// positions in SearchIndex::TargetRows(), and its numbers (the rows come
// with the report, for the terms it lists). A long term built for its
// covered rows only has no text and no factors.
struct FoundTerm {
    std::string text;
    std::vector<CoverStore::Position> covered;
    // Instead of `covered` for a large set, when this is not empty: the
    // rank intervals of CoverStore::AddRanges.
    std::vector<int> coverRanges;
    // Instead of both, when this is not -1: the target rows of this class
    // of SearchIndex::TargetClasses(), the ones equal to the term's own.
    int coveredClass = -1;
    Term model;
    bool written = false;  // whether the text and the factors were made
};

// Builds the term of one target row as the selection passes of the search
// would, without their scans of the whole table: the first pass, over all
// non-target rows, takes its bounds, equal values and counts from the sorted
// columns of the index; a later pass scans only the rows the term has not
// yet excluded, nearest first. One object per thread; it keeps its scratch.
class TermSearch {
public:
    explicit TermSearch(const SearchIndex& index);

    void Build(int targetRow, FoundTerm& term, TermParts parts);

private:
    // A factor, with the ranks of its ends and the rows whose values they
    // are (read only when the term is written out); an own end is the
    // target row's own value, closed, the other kind a neighbour's value, open.
    struct Factor {
        int p = 0;
        int lowerRow = -1;
        int upperRow = -1;
        int lowerRank = 0;
        int upperRank = 0;
        bool lowerOwn = false;
        bool upperOwn = false;
    };
    // The end a pass found on one side: the row met first with its value,
    // and its rank; no row when no value lies on that side.
    struct End {
        int row = -1;
        int rank = 0;
    };

    bool FirstPass();
    void FirstPassEndedEarly();
    bool NearbyRowsEndFirstPass();
    void EndFirstPass(const Factor& factor);
    void KeepFirstPassRowsInside(const Factor& factor);
    bool LaterPass(int blockedP);
    bool PassFromSortedColumns(std::size_t scanned);
    template <typename Live>
    End NearestLive(int p, int row, const Live& live) const;
    bool SparseLaterPass(int blockedP);
    int UnmetByLists(int blockedP);
    int UnmetByBits(int blockedP);
    // The bit of position blockedP (-1 for none) in word w.
    static std::uint64_t BlockedBits(int blockedP, std::size_t w)
    {
        return blockedP >= 0 && static_cast<std::size_t>(blockedP) / 64 == w ? std::uint64_t{1} << (blockedP % 64) : 0;
    }
    void GatherEnds(int p);
    int TakeNearest(int& up, int& down) const;
    void AddBestOf(std::span<const int> openPs);
    void EndPassAt(int p);
    bool StartScan(int blockedP);
    int ScanRow(int r);
    void EndsMet(int p, End& lower, End& upper) const;
    void WindowEnds(int p, int lowRow, int highRow, End& lower, End& upper) const;
    bool WalkEnds(int p, int lowRow, int highRow, End& lower, End& upper) const;
    End MetFirst(int p, int row) const;
    double Value(int p, int row) const;
    Factor MakeFactor(int p, const End& lower, const End& upper) const;
    void TakeIfMore(const Factor& factor, Factor& best, int& bestCount) const;
    void KeepRowsInside(const Factor& factor);
    void KeepSortedRowsInside(const Factor& factor);
    // Apart, so that the common drops keep their small functions inline.
    [[gnu::noinline]] void DropByMasks(int p, std::size_t begin, std::size_t end);
    void DropMasked(const std::uint64_t* mask);
    void ListRemaining();
    void Exclude(int r);
    void AddFactor(const Factor& factor);
    static bool AdmitsRank(const Factor& factor, int rank)
    {
        return (factor.lowerOwn ? rank >= factor.lowerRank : rank > factor.lowerRank) &&
               (factor.upperOwn ? rank <= factor.upperRank : rank < factor.upperRank);
    }
    static std::pair<std::size_t, std::size_t> RankRange(const Factor& factor, const std::vector<SearchIndex::Index>& starts);
    void Finish(FoundTerm& term, TermParts parts);
    void KeepAsRanges(FoundTerm& term, const Factor& factor, std::size_t size);
    bool FirstFactorsLetIn();
    bool OtherClassesSettled();
    void WatchOtherClasses();
    const std::vector<int>& ClassDifferences(int other);
    bool ClassAdmittedBy(int targetClass, const Factor& factor) const;
    void WriteOut(FoundTerm& term);

    const SearchIndex& m_index;
    const WorkState& m_work;
    int m_row = 0;
    // Per active position: the own value, its rank, and the non-target rows
    // (by value) that hold it.
    std::vector<double> m_own;
    std::vector<int> m_ownRank;
    std::vector<std::size_t> m_equalBegin;
    std::vector<std::size_t> m_equalEnd;
    // Per active position, the rank of zero, whose two signs the terms show
    // and whose rows are therefore told apart; -1 when no non-target row holds it.
    std::vector<int> m_zeroRank;
    // The first factor on each column, in the order the passes chose them;
    // per active position whether it has one, and its last one.
    std::vector<Factor> m_factors;
    std::vector<char> m_hasFactor;
    std::vector<Factor> m_narrowest;
    std::vector<Factor> m_merged;
    std::vector<Factor> m_narrowed;  // scratch of FirstFactorsLetIn: the first factors the merged bounds narrow
    std::string m_text;
    int m_lastP = -1;
    // The factor of a first pass that ended early, and the non-target rows inside it.
    Factor m_firstPassFactor;
    std::size_t m_firstPassInside = 0;
    // The non-target rows not yet excluded: a list in row order (by row:
    // the next and previous rows in it, -1 at its ends), the rows in it
    // stamped with the term's stamp, and the nearest of them after and
    // before the target row.
    std::vector<int> m_next;
    std::vector<int> m_prev;
    std::vector<unsigned> m_liveStamp;
    unsigned m_stamp = 0;
    std::size_t m_liveCount = 0;
    int m_head = -1;
    int m_up = -1;
    int m_down = -1;
    // For a class whose rows the index masks: the step of its masks, and
    // the listed rows again as bits, by position among the non-target rows
    // (with those of some rows dropped since, see DropMasked).
    bool m_liveAsBits = false;
    std::vector<std::uint64_t> m_liveBits;
    int m_maskStep = 0;
    // Per active position, the part of its order by value that can still
    // hold remaining rows: all before m_lowCut and from m_highCut on are out.
    std::vector<std::size_t> m_lowCut;
    std::vector<std::size_t> m_highCut;
    // Before the list: the remaining rows, ascending, and how much the
    // passes have read of them, up to the budget.
    bool m_listed = false;
    std::vector<int> m_remaining;
    std::size_t m_sortedWork = 0;
    std::size_t m_sortedBudget = 0;
    std::vector<char> m_inside;  // by row, all 0 between uses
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
    // Scratch of PassFromSortedColumns: by open index, whether a remaining
    // row holds the own value; the ends of the others.
    struct ColumnEnds {
        int p = 0;
        End lower;
        End upper;
    };
    std::vector<char> m_heldOwn;
    std::vector<ColumnEnds> m_columnEnds;
    // For a target row whose class lists its differences: the class, the
    // rows a pass went through before the one that ended it, and the open
    // positions not yet met.
    int m_class = 0;
    std::vector<int> m_passRows;
    std::vector<int> m_unmet;
    std::vector<int> m_stillUnmet;
    std::vector<std::uint64_t> m_unmetBits;
    std::vector<int> m_covered;
    std::vector<char> m_isCovered;  // by target position
    std::vector<int> m_candidates;
    std::vector<unsigned> m_classSeen;  // by target class, a stamp
    // Whether some factor so far admits no target row outside the own class.
    bool m_coversOwnClassOnly = false;
    // Whether the passes stopped there, before the term was complete.
    bool m_stoppedEarly = false;
    // For a term that also covers other classes of equal target rows (of
    // few classes in all): whether they are watched, the ones every factor
    // so far admits, and per position in which such a class differs from
    // the own one, the parts of the order by value where a remaining row
    // could still make a later factor there keep it out. Rows only leave a
    // term, so what was found empty stays so.
    struct ClassWatch {
        int targetClass = 0;
        int p = -1;  // -1: no proof for this class
        std::size_t from[2] = {0, 0};
        std::size_t to[2] = {0, 0};
    };
    bool m_watching = false;
    std::vector<int> m_otherClasses;
    std::vector<char> m_otherCovered;  // by target class, all 0 between terms
    std::vector<ClassWatch> m_watches;
    // By own class, by other class, the positions in which they differ, or
    // a lone -1 for too many or a position that no proof can hold.
    std::vector<std::vector<std::vector<int>>> m_classDifferences;
    unsigned m_classStamp = 0;
};

}  // namespace torv
