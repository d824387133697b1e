#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/model/Capacity.h"
#include "core/model/Model.h"
#include "core/run/EngineKind.h"
#include "core/run/StopRequest.h"

namespace torv {

// A table held in memory, one vector of values per row.
using TableRows = std::vector<std::vector<double>>;

struct ColumnOrders;
struct RankedColumns;

// How the models of a table's classes are built: the run's own choices and
// the means that trade exactness for terms that hold on new rows.
struct ClassBuild {
    int targetColumn = 0;           // 0-based
    std::vector<int> maskColumns;   // 0-based
    EngineKind engine = EngineKind::Fast;
    double tolerance = 0.0;         // as a run's tolerance
    // When above 0, a training row goes before the search when most of its
    // editNeighbours nearest training rows hold another class: rows inside
    // the region of another class would only cut its terms into pieces.
    int editNeighbours = 0;
    // Instead of the run's exact terms, boxes grown and pruned per class
    // (see BoxSearch.h): terms over several columns as wide as the rows
    // allow, a few per class.
    bool boxes = false;
    std::uint64_t boxSeed = 1;  // the grow and prune splits of the boxes
    double boxPruneShare = 1.0 / 3.0;
    // Sets of boxes grown per class, each over other grow and prune splits;
    // their terms vote together.
    int boxRounds = 1;
    // When given, the searched columns of the whole table ranked (a table
    // without NaN): a box build on some of its rows takes their ranks from
    // these instead of sorting its columns again, as every fold of a
    // cross-validation and every build of a tune would.
    std::shared_ptr<const RankedColumns> tableRanks;
    // When given, the searched columns of the training rows sorted as an
    // exact build sorts them (OrderTrainingRows): builds that differ only in
    // tolerance share one sort. Passed over by a build that edits.
    std::shared_ptr<const ColumnOrders> trainingOrders;
    // The most training rows a model may be built on (a run's maxRows).
    int maxRows = kMaxRows;
    // A window's Stop: once requested, each class's run ends before its
    // report, leaving that class without terms, and a cross-validation takes
    // no further fold, so that a caller who asked drops the models and
    // figures. Boxes are grown to the end.
    const StopRequest* stop = nullptr;
};

// One model per class, each as a run for that value would build it on the
// training rows (after the edit, when asked).
struct ClassModels {
    struct Class {
        double value = 0.0;
        std::string valueText;  // the shortest text that reads as the value
        int trainingRows = 0;   // rows of this class given to build on
        Model model;
    };
    std::vector<Class> classes;  // in ascending order of value
    int majority = 0;            // the class with the most training rows, the first of equal ones
    // Per column, the spread of its values over the training rows (1 where
    // all are equal), which makes distances of different columns comparable.
    std::vector<double> columnSpread;
    int editedRows = 0;          // training rows the edit left out
};

// The text of a value that reads back as exactly that value.
std::string ValueText(double value);

// The distinct values of the target column over the given rows, ascending.
std::vector<double> ClassValues(const TableRows& table, const std::vector<int>& rows, int targetColumn);

class NeighbourLists;

// Builds the models on the given rows (0-based) of the table. The class
// values are those of the training rows. The edit finds the neighbours in
// lists made over a set that holds the training rows, when given; else
// over the training rows.
ClassModels BuildClassModels(const TableRows& table, const std::vector<int>& trainingRows, const ClassBuild& build,
                             const NeighbourLists* neighbours = nullptr);

// The searched columns of the given rows, in their order, sorted for the
// exact builds of every class value on them (ClassBuild::trainingOrders).
std::shared_ptr<const ColumnOrders> OrderTrainingRows(const TableRows& table, const std::vector<int>& rows,
                                                      const ClassBuild& build);

// The columns a build searches: all but the target and the masked ones.
std::vector<int> SearchedColumns(const TableRows& table, const ClassBuild& build);

// The index of the class a row's target value is in, or -1 for a value no
// model was built for.
int ClassOf(const ClassModels& models, double value);

}  // namespace torv
