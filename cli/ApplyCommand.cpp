/*
 * Evaluates a saved model on a table. RunApply reads and parses the model first, then opens the
 * table and checks that the two fit, and only then hands over to ApplyClasses or to
 * EvaluateOnTable, depending on whether the file held class models. A failure is explained on err
 * and ends as status 1.
 */
#include "ApplyCommand.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "ClassCommand.h"
#include "core/evaluate/Evaluation.h"
#include "formats/EvaluationJson.h"
#include "EvaluationSummary.h"
#include "formats/ModelJson.h"
#include "OutputFile.h"
#include "formats/PredictionsCsv.h"

namespace torv {

namespace {

// The whole model file; only a regular file is read, since a device such
// as /dev/zero never ends.
std::optional<std::string> ReadModelFile(const std::string& path, std::ostream& err)
{
    // The overloads with an error code report a failed lookup as false instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        err << "torv: the model " << path << (std::filesystem::exists(path, error) ? " is not a file\n" : " does not exist\n");
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // Inserting a stream buffer that yields no characters sets the fail bit of text, so an empty
    // file ends here too.
    if (!file || !text) {
        err << "torv: the model " << path << " cannot be read\n";
        return std::nullopt;
    }
    return text.str();
}

}  // namespace

bool TableFitsColumns(const BatchTable& table, int columns, const std::string& given, std::ostream& err)
{
    if (!table.Loaded()) {
        ExplainEmptyTable(table, err);
        return false;
    }
    if (!HeaderFitsColumns(table, given, err))
        return false;
    if (table.Columns() != columns) {
        err << "torv: " << given << " has " << table.Columns() << " columns, the model's table had " << columns << '\n';
        return false;
    }
    return true;
}

// Needs a table that has passed TableFitsColumns, since table.work is dereferenced unchecked.
int EvaluateOnTable(const Model& model, const BatchTable& table, const BatchOptions& options, std::ostream& out,
                    std::ostream& err)
{
    const Evaluation evaluation = Evaluate(model, ViewOf(*table.work));
    PrintEvaluation(model, evaluation, out);
    bool written = true;
    // WriteOutput stands left of && so that it runs whatever came before: if the predictions fail,
    // the report is still tried and the status is 1.
    if (options.predictionsFile)
        written = WriteOutput(*options.predictionsFile, PredictionsCsv(evaluation), err) && written;
    if (options.reportFile)
        written = WriteOutput(*options.reportFile, EvaluationToJson(model, evaluation), err) && written;
    return written ? 0 : 1;
}

int RunApply(const BatchOptions& options, std::ostream& out, std::ostream& err)
{
    Model model;
    std::optional<ModelClasses> classes;
    {
        // The text goes once it is read, so that it and the model never take room together.
        const auto text = ReadModelFile(options.applyModel, err);
        if (!text)
            return 1;
        try {
            // Only a ModelFormatError is turned into a message; the parts are moved out because
            // file ends with this block.
            ModelFile file = ModelFileFromJson(*text);
            model = std::move(file.model);
            classes = std::move(file.classes);
        } catch (const ModelFormatError& error) {
            err << "torv: the model " << options.applyModel << ": " << error.what() << '\n';
            return 1;
        }
    }
    const BatchTable table = OpenBatchTable(options.table, options.header, options.maxRows, err);
    WarnTableNotes(table, options.table, err);
    if (!TableFitsColumns(table, model.columnCount, options.table, err))
        return 1;
    // The first target column is passed on less one, 5 as 4, so the list must not be empty.
    if (classes)
        return ApplyClasses(*classes, model.targetColumns.front() - 1, table, options, out, err);
    return EvaluateOnTable(model, table, options, out, err);
}

}  // namespace torv
