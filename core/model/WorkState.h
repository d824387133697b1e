#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "Capacity.h"
#include "FileLines.h"
#include "Model.h"

namespace torv {

// The table's cells: up to Capacity() rows (kMaxRows at first) of up to
// kMaxCols doubles in one block, rows Stride() cells apart. The block is
// mapped from the system, which zeroes a page when it is first touched, and
// rows are packed at the table's own width: a narrow table touches only the
// pages it fills.
class TableCells {
public:
    TableCells();
    ~TableCells();
    TableCells(const TableCells&) = delete;
    TableCells& operator=(const TableCells&) = delete;

    std::span<double> operator[](std::size_t row) { return {m_cells + row * m_stride, m_stride}; }
    std::span<const double> operator[](std::size_t row) const { return {m_cells + row * m_stride, m_stride}; }
    const double* Data() const { return m_cells; }
    std::size_t Stride() const { return m_stride; }
    std::size_t Capacity() const { return m_capacity; }

    // Makes room for at least this many rows, for a table about to be
    // written: a larger block keeps none of the cells.
    void Reserve(std::size_t rows);

    // Lays the rows out this many cells apart, for a table about to be
    // written; the cells of row 0 stay, those of other rows are not kept.
    void SetStride(std::size_t stride);

private:
    double* m_cells;
    std::size_t m_capacity = kMaxRows;
    std::size_t m_stride = kMaxCols;
};

// The one working state of a process: the loaded table, the decoded run
// settings, the search arrays and the result lists. Every stage reads and
// writes it directly. Texts are single-byte Windows-1251 strings.
struct WorkState {
    using RowCodes = std::vector<short>;
    using ColCodes = std::array<short, kMaxCols>;
    using ColValues = std::array<double, kMaxCols>;

    WorkState();

    // Makes the per-row arrays and the table hold at least this many rows
    // (kMaxRows at first); they never shrink.
    void ReserveRows(int rows);

    // The most rows a table may have: kMaxRows unless the batch command was
    // told more (at most kRowLimit).
    int g_maxRows = kMaxRows;

    // Loaded table.
    FileLines g_fileLines;
    TableCells g_table;
    int g_rowCount = 0;
    int g_colCount = 0;

    // Decoded run settings.
    ColCodes g_colState{};
    std::array<int, kMaxCols> g_targetCols{};
    int g_targetColCount = 0;
    std::vector<int> g_maskCols;  // the columns the mask field names, in its order
    double g_targetValue = 0.0;
    RowCodes g_targetHit = RowCodes(kMaxRows);
    RowCodes g_rowClass = RowCodes(kMaxRows);
    // Non-target rows a term may keep inside; 0 for the exact terms.
    int g_allowedNonTarget = 0;

    // Search state of the term being built.
    int g_curRow = 0;
    RowCodes g_rowExcluded = RowCodes(kMaxRows);
    RowCodes g_rowInFactor = RowCodes(kMaxRows);
    RowCodes g_rowCovered = RowCodes(kMaxRows);
    ColCodes g_colBlocked{};
    ColValues g_lowerBound{};
    ColCodes g_lowerKind{};
    ColValues g_upperBound{};
    ColCodes g_upperKind{};
    int g_chosenCol = 0;
    int g_moreToExclude = 0;
    std::string g_termText;
    std::string g_rowListText;
    int g_coverCount = 0;
    Term g_termModel;  // the same term as numbers: its factors and rows

    // Run counters.
    int g_collisionCount = 0;
    int g_termCount = 0;

    // Result collections.
    std::vector<std::string> g_terms;
    std::vector<std::string> g_termRows;
    std::vector<unsigned> g_termCover;
    std::vector<std::string> g_sortedTerms;
    std::vector<std::string> g_sortedRows;
    std::vector<unsigned> g_sortedCover;
    std::vector<unsigned> g_keepFlags;

    // The terms as numbers, parallel to g_terms and g_sortedTerms when a
    // search made them; stages fed texts alone leave them empty.
    std::vector<Term> g_termModels;
    std::vector<Term> g_sortedModels;

    // Working storage private to one stage.
    std::vector<int> g_orderIndex = std::vector<int>(kMaxRows);
};

// Fills the first count entries of a code array (the resets of the search).
template <typename Codes>
void FillCodes(Codes& codes, int count, short code)
{
    std::fill(codes.begin(), codes.begin() + count, code);
}

}  // namespace torv
