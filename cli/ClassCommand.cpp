/*
 * Predicts which class value a row has, with one model per class. RunClasses builds the models on
 * a table and may tune, save and evaluate them; RunClassCrossValidation scores them over folds;
 * ApplyClasses evaluates classes it is handed. RunClasses and ApplyClasses share EvaluateClassesOn
 * for the confusion table and the output files. Both building paths read the target and mask from
 * the table's WorkState, so the run's check must have decoded them before.
 */
#include "ClassCommand.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "ApplyCommand.h"
#include "formats/ClassEvaluationJson.h"
#include "formats/ColumnLabel.h"
#include "CrossValidationCommand.h"
#include "core/evaluate/Folds.h"
#include "OutputFile.h"

namespace torv {

namespace {

// Copies g_rowCount rows of g_colCount fields each. Anything a row of g_table holds past the
// column count stays out, so the builders see rows of equal width.
TableRows RowsOf(const BatchTable& table)
{
    const WorkState& w = *table.work;
    TableRows rows(w.g_rowCount);
    for (int r = 0; r < w.g_rowCount; ++r)
        rows[r].assign(w.g_table[r].begin(), w.g_table[r].begin() + w.g_colCount);
    return rows;
}

// The builders and the evaluation take a list of row indices beside the rows; this is the list
// that leaves none out, 0, 1, 2 for three rows.
std::vector<int> AllRows(const TableRows& rows)
{
    std::vector<int> all(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        all[r] = static_cast<int>(r);
    return all;
}

// The target and mask the run's check decoded, and the engine.
ClassBuild BuildOf(const BatchTable& table, const BatchOptions& options, const ClassMeans& means)
{
    ClassBuild build;
    // Only the first target column is used, and g_targetCols must not be empty here. The index is
    // zero-based, as it goes straight into a row.
    build.targetColumn = table.work->g_targetCols[0];
    build.maskColumns = table.work->g_maskCols;
    build.engine = options.plainEngine ? EngineKind::Plain : EngineKind::Fast;
    // These four settings come from means and not from options, so that a build after tuning uses
    // the values that were chosen. The engine and the row limit are not tuned and stay as the
    // options set them.
    build.tolerance = means.tolerance;
    build.editNeighbours = means.editNeighbours;
    build.boxes = means.boxes;
    build.boxPruneShare = means.boxPruneShare;
    build.maxRows = options.maxRows;
    return build;
}

// The values are matched by position: their order has to follow the fields of ClassMeans, with the
// inner braces filling its rule.
ClassMeans MeansOf(const BatchOptions& options)
{
    return {options.tolerance,
            options.edit,
            {options.minRank, options.nearest, options.soft, options.confidence},
            options.boxes,
            options.boxPrune,
            options.compact};
}

std::string Figure(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// Pads on the left. A text that is already wide enough is returned whole, which shifts its line
// but loses no digit; the size test also keeps the unsigned subtraction from wrapping.
std::string Right(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string MeansText(const ClassMeans& m)
{
    std::string text = "tolerance " + ValueText(m.tolerance) + ", edit " + std::to_string(m.editNeighbours) + ", ";
    // A positive soft value takes precedence over the other two ways of voting: with soft 0.5 and
    // nearest both set, only "soft 0.5" is shown.
    if (m.rule.soft > 0.0)
        text += "soft " + ValueText(m.rule.soft);
    else
        text += m.rule.nearest ? "nearest term" : "majority";
    text += ", min-rank " + std::to_string(m.rule.minRank);
    if (m.rule.confidence)
        text += ", votes by confidence";
    if (m.boxes)
        text += ", boxes pruned on " + ValueText(m.boxPruneShare);
    if (m.compact)
        text += ", compact";
    return text;
}

void PrintConfusion(const ClassConfusion& c, std::ostream& out)
{
    // All the class columns share one width, at least 9 and two more than the longest label: a
    // label of 10 characters makes them 12 wide.
    std::size_t width = 9;
    for (double value : c.values)
        width = std::max(width, ValueText(value).size() + 2);
    out << "  actual \\ predicted\n" << Right("", 10);
    for (double value : c.values)
        out << Right(ValueText(value), width);
    out << '\n';
    // Each line is one actual class and each column a predicted one, so counts[a][a] on the
    // diagonal holds the right predictions.
    for (std::size_t a = 0; a < c.values.size(); ++a) {
        out << Right(ValueText(c.values[a]), 10);
        for (int n : c.counts[a])
            out << Right(std::to_string(n), width);
        out << '\n';
    }
    if (c.unknownRows > 0)
        out << "  rows of a class no model knows: " << c.unknownRows << '\n';
    out << "\n  accuracy " << (c.Accuracy() ? Figure(*c.Accuracy()) : "-") << " (" << c.Correct() << " of " << c.Rows()
        << " rows)\n";
}

void PrintClasses(const Model& named, const ClassModels& models, const ClassMeans& means, std::ostream& out)
{
    out << "Classes of " << ColumnLabel(named, named.targetColumns.front()) << ": ";
    for (std::size_t c = 0; c < models.classes.size(); ++c)
        out << (c ? ", " : "") << models.classes[c].valueText << " (" << models.classes[c].model.terms.size() << " terms)";
    out << "\nMeans: " << MeansText(means) << '\n';
}

int EvaluateClassesOn(const ModelClasses& classes, int targetColumn, const BatchTable& table,
                      const BatchOptions& options, std::ostream& out, std::ostream& err)
{
    const TableRows rows = RowsOf(table);
    std::vector<double> values;
    // The classes offered are those that have a model, not those found in this table. Rows of
    // another class are reported by PrintConfusion on a line of their own.
    for (const ClassModels::Class& c : classes.models.classes)
        values.push_back(c.value);
    const std::vector<int> all = AllRows(rows);
    const ClassConfusion confusion = EvaluateClasses(classes.models, rows, all, targetColumn, classes.means.rule, values);
    out << '\n';
    PrintConfusion(confusion, out);
    bool written = true;
    if (options.predictionsFile) {
        std::vector<int> numbers;
        std::vector<double> predicted;
        std::vector<double> actual;
        // The votes depend on the models and the rule but on no row, so they are computed once;
        // only the distances are taken anew for each row.
        const std::vector<double> termVotes = TermVotes(classes.models, classes.means.rule);
        for (int r : all) {
            // Rows are numbered from 1 in the file, so index 0 is written as row 1.
            numbers.push_back(r + 1);
            const int cls = PredictClassFrom(classes.models, TermDistances(classes.models, rows[r]), termVotes,
                                             classes.means.rule);
            predicted.push_back(classes.models.classes[cls].value);
            actual.push_back(rows[r][targetColumn]);
        }
        written = WriteOutput(*options.predictionsFile, ClassPredictionsCsv(numbers, predicted, actual), err) && written;
    }
    // WriteOutput stands before the && so that it runs even when the predictions could not be
    // written. One failed file still makes the result 1.
    if (options.reportFile)
        written = WriteOutput(*options.reportFile, ClassEvaluationToJson(confusion, classes.means), err) && written;
    return written ? 0 : 1;
}

}  // namespace

int RunClasses(const BatchTable& table, const Model& runModel, const std::optional<BatchTable>& testTable,
               const BatchOptions& options, std::ostream& out, std::ostream& err)
{
    const TableRows rows = RowsOf(table);
    ClassMeans means = MeansOf(options);
    // Tuning replaces the means before the final build. Its inner predictions serve only to choose
    // them; the models below are then built on all the rows.
    if (options.tune) {
        const TuneResult tuned = TuneMeans(rows, AllRows(rows), BuildOf(table, options, means), {}, kDefaultFoldSeed);
        means = tuned.chosen;
        out << "\nTuned on " << tuned.rows << " inner predictions, " << tuned.correct << " right: " << MeansText(means)
            << '\n';
    }
    // BuildOf is called again because the tuned means change the build. Models and means are kept
    // together, so that the saved file and the evaluation use the rule that belongs to these
    // models.
    ModelClasses classes{BuildModelsWithMeans(rows, AllRows(rows), BuildOf(table, options, means), means), means};
    out << '\n';
    PrintClasses(runModel, classes.models, means, out);
    int status = 0;
    if (options.modelFile && !WriteOutput(*options.modelFile, ModelToJson(runModel, classes), err))
        status = 1;
    // A model file that failed does not stop the evaluation, and max keeps its 1 even if the
    // evaluation returns 0. The training table's target index is applied to the test table, which
    // therefore needs the same column layout.
    if (testTable)
        status = std::max(status, EvaluateClassesOn(classes, table.work->g_targetCols[0], *testTable, options, out, err));
    return status;
}

int RunClassCrossValidation(BatchTable& table, const RunRequest& request, const BatchOptions& options,
                            std::ostream& out, std::ostream& err)
{
    // This has to come before BuildOf: it checks the number of folds and has the run's check
    // decode the target column that BuildOf reads.
    if (!CanCrossValidate(table, request, options, err))
        return 1;
    const TableRows rows = RowsOf(table);
    const ClassMeans means = MeansOf(options);
    const std::uint64_t seed = options.seed.value_or(kDefaultFoldSeed);
    const ClassCrossValidation cv = CrossValidateClasses(rows, BuildOf(table, options, means), means, options.tune,
                                                         static_cast<int>(*options.folds), seed);
    out << "Cross-validation of the class prediction: " << cv.folds << " folds, seed " << cv.seed << "\n\n"
        << "  fold  rows  right  accuracy  means\n";
    // chosen runs parallel to perFold. The means are printed for each fold because with tuning one
    // fold may settle on others than the next.
    for (std::size_t f = 0; f < cv.perFold.size(); ++f) {
        const ClassConfusion& c = cv.perFold[f];
        out << Right(std::to_string(f + 1), 6) << Right(std::to_string(c.Rows()), 6) << Right(std::to_string(c.Correct()), 7)
            << Right(c.Accuracy() ? Figure(*c.Accuracy()) : "-", 10) << "  " << MeansText(cv.chosen[f]) << '\n';
    }
    out << "\nPooled over the folds:\n\n";
    PrintConfusion(cv.confusion, out);
    if (options.reportFile && !WriteOutput(*options.reportFile, ClassCrossValidationToJson(cv), err))
        return 1;
    return 0;
}

// The means come with the classes, so the voting options of the command line have no effect here;
// options only names the predictions and report files.
int ApplyClasses(const ModelClasses& classes, int targetColumn, const BatchTable& table, const BatchOptions& options,
                 std::ostream& out, std::ostream& err)
{
    out << "Class prediction with " << classes.models.classes.size() << " class models; means: " << MeansText(classes.means)
        << '\n';
    return EvaluateClassesOn(classes, targetColumn, table, options, out, err);
}

}  // namespace torv
