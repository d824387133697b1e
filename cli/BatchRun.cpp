#include "BatchRun.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "ApplyCommand.h"
#include "BatchOptions.h"
#include "BatchSink.h"
#include "BatchTable.h"
#include "ClassCommand.h"
#include "core/model/Cp1251.h"
#include "CrossValidationCommand.h"
#include "core/model/HeaderLine.h"
#include "formats/ModelJson.h"
#include "core/model/NumberRules.h"
#include "OutputChecks.h"
#include "OutputFile.h"
#include "core/run/Runner.h"
#include "Version.h"

namespace torv {

namespace {

// The message of a result file that cannot be opened names neither file nor
// reason, and the status still names Torv.txt: say what kept them from being
// written, and that none was.
void ExplainUnopenedResults(const RunOutcome& outcome, const RunRequest& request, std::ostream& err)
{
    if (!outcome.filesFault)
        return;
    err << "torv: no result file was written: " << ResultFilesFaultText(*outcome.filesFault)
        << (request.outputDir ? "\n" : "; --out DIR writes them elsewhere\n");
}

void PrintLines(const std::vector<std::string>& lines, std::ostream& out)
{
    for (const std::string& line : lines)
        out << Utf8FromCp1251(line) << '\n';
}

// A first line without any number is read as a row of zeros; it is most
// likely a header the user forgot to announce.
void HintAtHeader(const BatchTable& table, std::ostream& err)
{
    const FileLines& lines = table.work->g_fileLines;
    if (!lines.empty() && LooksLikeHeader(lines.front()))
        err << "torv: the first line of the table holds no number and looks like a header; use --header to read it as column names\n";
}

// The message, and where the usage is, as GNU programs say it.
int UsageError(const std::string& error, std::ostream& err)
{
    err << "torv: " << error << "\nTry 'torv --help' for more information.\n";
    return 2;
}

// "X3;  ->2.5;" with the header's name of the column after "X3", as the
// window's variables list shows it.
std::string WithName(const std::string& line, const std::vector<std::string>& names)
{
    const std::size_t end = line.find_first_not_of("0123456789", 1);
    if (line.empty() || line[0] != 'X' || end == 1 || end == std::string::npos || end > 10)
        return line;
    const int column = std::stoi(line.substr(1, end - 1));
    if (column < 1 || column > static_cast<int>(names.size()))
        return line;
    return line.substr(0, end) + " (" + names[static_cast<std::size_t>(column) - 1] + ')' + line.substr(end);
}

// A line break or another control character in the value would end up
// inside the lines of Torv.txt.
bool HoldsControlCharacter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const BatchReported& reported)
{
    std::string error;
    const auto options = ParseBatchOptions(args, error);
    if (!options)
        return UsageError(error, err);
    if (options->help) {
        out << kUsage;
        return 0;
    }
    if (options->version) {
        out << "torv " << kVersion << '\n';
        return 0;
    }
    if (HoldsControlCharacter(options->value))
        return UsageError("--value holds a control character", err);
    if (const OutputCheck check = CheckOutputs(*options); !check.text.empty()) {
        if (check.usage)
            return UsageError(check.text, err);
        err << "torv: " << check.text << '\n';
        return 1;
    }
    if (options->apply)
        return RunApply(*options, out, err);

    // TORV_STAGE_TIMES in the environment: the time of each stage on err, for measuring.
    BatchSink sink(err, std::getenv("TORV_STAGE_TIMES") != nullptr);
    BatchTable table = OpenBatchTable(options->table, options->header, options->maxRows, err, &sink);
    if (!table.Loaded()) {
        ExplainEmptyTable(table, err);
        if (!options->list)
            err << '\n';
        return 1;
    }
    if (!HeaderFitsColumns(table, options->table, err))
        return 1;
    if (!options->header)
        HintAtHeader(table, err);
    WarnTableNotes(table, options->table, err);
    if (options->list) {
        for (const std::string& line : table.columnLines)
            out << WithName(Utf8FromCp1251(line), table.names) << '\n';
        return 0;
    }
    if (!options->allValues && !options->value.empty() && HoldsNoNumber(options->value))
        err << "torv: the value " << options->value << " holds no number and reads as 0\n";

    const int columns = table.Columns();
    FieldError fieldError;
    const auto target = FieldColumns(*options->target, columns, table.names, fieldError);
    const auto mask = target ? FieldColumns(options->mask.value_or(""), columns, table.names, fieldError) : std::nullopt;
    if (!target || !mask) {
        if (fieldError.unknownName) {
            err << "torv: " << fieldError.text << '\n';
            return 1;
        }
        return UsageError(fieldError.text, err);
    }

    // The test table is checked before the run, so that a table that cannot
    // take the model leaves every file as it was.
    std::optional<BatchTable> testTable;
    if (options->testTable) {
        testTable = OpenBatchTable(*options->testTable, options->header, options->maxRows, err);
        WarnTableNotes(*testTable, *options->testTable, err);
        if (!TableFitsColumns(*testTable, columns, *options->testTable, err))
            return 1;
    }

    RunRequest request;
    request.targetColumns = *target;
    request.maskColumns = *mask;
    // The value is read as the form reads its field, and shown as given.
    request.valueText = Cp1251FromUtf8(options->value);
    request.value = request.valueText->empty() ? std::nullopt : std::optional<double>(LeadingNumber(*request.valueText));
    request.inverse = options->inverse;
    request.numbers = options->numbers;
    request.tolerance = options->tolerance;
    request.engine = options->plainEngine ? EngineKind::Plain : EngineKind::Fast;
    request.maxRows = options->maxRows;
    if (options->outDir)
        request.outputDir = *options->outDir;
    if (options->folds && options->allValues)
        return RunClassCrossValidation(table, request, *options, out, err);
    if (options->folds)
        return RunCrossValidation(table, request, *options, out, err);

    const auto finished = [&reported](int status) {
        if (reported)
            reported(status);
        return status;
    };
    const RunOutcome outcome = RunTable(*table.work, request, table.source, sink);
    PrintLines(outcome.resultList, out);
    err << Utf8FromCp1251(outcome.status) << '\n';
    ExplainUnopenedResults(outcome, request, err);
    int status = outcome.end == RunEnd::Reported && outcome.AllFilesWritten() ? 0 : 1;
    // A run without target rows gives its message and an empty report: there
    // was nothing to model, which is no success, and nothing to evaluate.
    if (outcome.model && outcome.model->targetRows == 0) {
        if (options->modelFile || testTable)
            err << "torv: no target rows: no model written, nothing evaluated\n";
        return finished(1);
    }
    if (!outcome.model || (!options->modelFile && !testTable && !options->allValues))
        return finished(status);

    Model model = *outcome.model;
    model.columnNames = table.names;
    if (options->allValues)
        return finished(std::max(status, RunClasses(table, model, testTable, *options, out, err)));
    if (options->modelFile && !WriteOutput(*options->modelFile, ModelToJson(model), err))
        status = 1;
    if (testTable) {
        out << '\n';
        status = std::max(status, EvaluateOnTable(model, *testTable, *options, out, err));
    }
    return finished(status);
}

}  // namespace torv
