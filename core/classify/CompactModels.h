#pragma once

#include <vector>

#include "ClassModels.h"
#include "Prediction.h"

namespace torv {

// Leaves out of the models the terms the rule's prediction of the given
// rows can do without: first those below the rule's least voting rank,
// which never vote, then, smallest first, each voting term without which
// no fewer of the rows are predicted right. A class keeps its largest
// term, so that no class drops out of the prediction. The terms left keep
// their order and are numbered again from 1.
//
// Where terms overlap, or a small term lies within the reach of a larger
// one of its class, the small one mostly repeats what the larger says of
// the rows; without it the model reads as fewer rules. Whether that costs
// new rows is for the tune to judge on held-out rows.
void CompactClassModels(ClassModels& models, const TableRows& table, const std::vector<int>& rows, int targetColumn,
                        const PredictionRule& rule);

// Which of the models' terms, class after class, the compaction keeps,
// from the distance of every row from every term (TermDistances, row by
// row), which several rules may share. The models predict as the
// compacted ones where the terms left out lie infinitely far.
std::vector<char> CompactTerms(const ClassModels& models, const TableRows& table, const std::vector<int>& rows,
                               int targetColumn, const PredictionRule& rule,
                               const std::vector<std::vector<double>>& distances);

}  // namespace torv
