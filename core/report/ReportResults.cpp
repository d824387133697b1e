#include <algorithm>
#include <filesystem>
#include <optional>

#include "ReportResults.h"

#include "core/model/Cp1251.h"
#include "core/model/FormatNumber.h"
#include "ResultFile.h"
#include "ResultLines.h"
#include "core/reduce/RowLists.h"
#include "RunModel.h"
#include "core/model/ShownPath.h"
#include "core/model/Texts.h"

namespace torv {

namespace {

// The next run starts from empty lists, however the report ends.
struct SortedListsEmptiedOnExit {
    WorkState& work;
    ~SortedListsEmptiedOnExit()
    {
        work.g_sortedTerms.clear();
        work.g_sortedRows.clear();
        work.g_sortedCover.clear();
        work.g_sortedModels.clear();
    }
};

// The term as shown: without the two blanks and the "&" that end it.
std::string DisplayForm(const std::string& term) { return term.substr(0, term.size() - std::min<std::size_t>(term.size(), 3)); }

std::string NumberText(unsigned number) { return FormatNumber(number, 32); }

// A result file being written; none when the run writes no files.
struct ResultOutput {
    ResultFile* file = nullptr;
    void Write(const std::string& text) const
    {
        if (file != nullptr)
            file->Write(text);
    }
};

}  // namespace

void ReportResults(RunContext& run)
{
    WorkState& w = run.work;
    const RunRequest& request = run.request;
    const std::string& pathName = run.table.shownPath;
    std::string& status = run.sink.Status();
    const SortedListsEmptiedOnExit emptied{w};

    // The reduction left the row lists and flags in ascending order of
    // cover; the terms and covers follow them now.
    std::reverse(w.g_sortedCover.begin(), w.g_sortedCover.end());
    std::reverse(w.g_sortedTerms.begin(), w.g_sortedTerms.end());
    std::reverse(w.g_sortedModels.begin(), w.g_sortedModels.end());
    std::vector<std::size_t> reported;
    for (std::size_t i = 0; i < w.g_sortedRows.size(); ++i)
        if (w.g_keepFlags[i] != 0 && w.g_sortedRows[i] != kRemovedMark)
            reported.push_back(i);
    run.outcome.model = BuildModel(run, reported);

    const std::size_t nameLength = run.table.shownName.size();
    const std::string dir = nameLength < pathName.size() ? pathName.substr(0, pathName.size() - nameLength) : std::string();
    // The files are written by file system paths; the texts only name them,
    // in the output folder when one is given.
    const std::optional<std::string>& outputFolder = request.outputDir;
    const std::filesystem::path inputTable = run.table.path;
    const std::filesystem::path outputDir = outputFolder ? std::filesystem::path(*outputFolder) : inputTable.parent_path();
    const auto shownPath = [&](const std::string& name) {
        return outputFolder ? Cp1251FromUtf8((std::filesystem::path(Utf8FromCp1251(ShownPath(*outputFolder))) / name).string())
                            : dir + name;
    };
    // Nothing is replaced until all three files are complete; a return before
    // that leaves the earlier set as it was.
    ResultFiles files(inputTable);
    std::vector<std::string> shownNames;
    // Without files every write goes nowhere and the report goes on; false
    // when a file cannot be opened (its message shown).
    const auto openResult = [&](const std::string& name, ResultOutput& output) {
        if (!request.writeFiles)
            return true;
        const std::string shown = shownPath(name);
        output.file = files.Open(outputDir / name, shown);
        if (output.file == nullptr) {
            run.Message(Texts::CannotOpenOutput());
            return false;
        }
        shownNames.push_back(shown);
        return true;
    };

    // The status names the Torv.txt written, in the output folder when one is given.
    status += Texts::ResultInFile() + shownPath("Torv.txt") + ". ";

    ResultOutput torv;
    if (!openResult("Torv.txt", torv))
        return;
    const auto both = [&](const std::string& line) {
        torv.Write(line + "\n");
        run.sink.ResultLine(line);
    };
    both((request.inverse ? Texts::InverseHeader() : Texts::DirectHeader()) + pathName);
    if (!request.inverse)
        torv.Write("\n");
    run.sink.ResultLine("");
    run.sink.ResultLine("");
    torv.Write(Texts::TargetLine() + request.targetText.value_or(ColumnsText(request.targetColumns)) + "\n");
    torv.Write(Texts::ValueLine() + ShownValue(request) + "\n");
    torv.Write(Texts::MaskLine() + request.maskText.value_or(ColumnsText(request.maskColumns)) + "\n");
    both(Texts::CollisionLine() + FormatNumber(w.g_collisionCount, 7));
    run.sink.ResultLine("");
    torv.Write("\n\n");

    unsigned number = 0;
    for (std::size_t i : reported) {
        both(NumberText(++number) + "  M= " + NumberText(w.g_sortedCover[i]));
        const std::string term = DisplayForm(w.g_sortedTerms[i]);
        torv.Write(WrappedLine(term));
        run.sink.ResultLine(term);
        if (request.numbers) {
            const std::string rows = Texts::RowsLine() + w.g_sortedRows[i];
            torv.Write(WrappedLine(rows));
            run.sink.ResultLine(rows);
            torv.Write("\n");
        }
    }

    ResultOutput ranks;
    if (!openResult("ZnW.txt", ranks))
        return;
    number = 0;
    for (std::size_t i : reported)
        ranks.Write(RankLine(++number, w.g_sortedCover[i]) + "\n");

    // One line per condition the term's text shows, made from its numbers.
    ResultOutput conditions;
    if (!openResult("RImp.txt", conditions))
        return;
    for (const Term& term : run.outcome.model->terms)
        conditions.Write(ConditionLines(static_cast<unsigned>(term.number), term.TextFactors()));

    if (!request.writeFiles)
        return;
    if (!files.Commit()) {
        run.Message(Texts::CannotOpenOutput());
        return;
    }
    run.outcome.filesWritten = shownNames;
}

}  // namespace torv
