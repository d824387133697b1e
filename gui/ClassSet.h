#pragma once

#include <string>
#include <vector>

#include "core/classify/ClassModels.h"
#include "ModelData.h"
#include "core/classify/Tuning.h"

namespace torv {

// The class models of a run's table with the means they were built and
// predict with, and a copy of the table, from which the window makes the
// pictures of one class at a time.
struct ClassSet {
    ClassModels models;
    ClassMeans means;
    bool tuned = false;
    ClassBuild build;  // target, mask, engine and the means as given, before any tune
    TableRows rows;    // the table the models were built on
    std::string tablePath;
    std::vector<std::string> columnNames;  // UTF-8; empty without a header
    std::vector<int> rowClass;             // by row, the index of its class
    std::vector<std::string> classNames;   // by class, its value as text
    // The model of the run the classes were built after, which the export
    // writes them beside, as the batch command's --model does.
    Model runModel;

    std::vector<double> ClassValues() const;
};

// Builds the models as the batch command's --all-values does: with the
// means tune chooses on all rows when asked, else the exact models with
// the plain vote.
ClassSet MakeClassSet(const TableView& table, const ClassBuild& build, bool tune);

// One class's model on the table, its rows coloured by their classes.
ModelData ClassModelData(const ClassSet& set, int classIndex);

// The rows of a table view, one vector each.
TableRows RowsOf(const TableView& table);

}  // namespace torv
