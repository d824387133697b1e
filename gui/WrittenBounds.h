#pragma once

#include <string>
#include <vector>

#include "core/evaluate/TableView.h"
#include "core/model/Model.h"

namespace torv {

// A term as Torv.txt, RImp.txt and the result list write it: every bound
// with 6 significant digits. The window marks rows by the exact bounds;
// where the written ones would admit other rows, it says so.
Term AsWritten(const Term& term);

// The written bounds for people to read: "4.5 < X3 <= 5.1 & 0. <= X2 < 3.".
std::string WrittenCondition(const Model& model, const Term& term);

// The rows (0-based, ascending) on which a term's written bounds and its
// exact ones disagree.
struct WrittenDifference {
    std::vector<int> onlyWritten;  // admitted by the written bounds alone
    std::vector<int> onlyExact;    // admitted by the exact bounds alone
    bool Any() const { return !onlyWritten.empty() || !onlyExact.empty(); }
};
WrittenDifference DifferenceOfWritten(const Term& term, const TableView& table);

}  // namespace torv
