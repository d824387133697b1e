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

// What the report writes and shows, made before any file is opened. The
// file texts are made only for a run that writes files. The texts of the
// terms come in blocks of terms, made apart and joined in order.
struct ReportTexts {
    std::string torvHead;
    std::vector<std::string> listHead;
    std::vector<std::string> torv;                   // Torv.txt's terms by block
    std::vector<std::vector<std::string>> list;      // the list's terms by block
    std::string ranks;
    std::vector<std::string> conditions;  // RImp.txt by block of terms
};

// Terms whose lines make one block of texts.
constexpr std::size_t kTermsPerBlock = 256;
// Reports below this many terms are made on one thread: waking others costs more.
constexpr std::size_t kReportWorthChunks = 512;

std::size_t BlocksOf(std::size_t terms) { return (terms + kTermsPerBlock - 1) / kTermsPerBlock; }

ReportTexts MakeReportTexts(RunContext& run, const std::vector<std::size_t>& reported, const ChunkRunner& runChunks)
{
    const WorkState& w = run.work;
    const RunRequest& request = run.request;
    const bool files = request.writeFiles;
    ReportTexts texts;
    const std::vector<Term>& terms = run.outcome.model->terms;
    texts.conditions.resize(files ? BlocksOf(terms.size()) : 0);
    texts.torv.resize(BlocksOf(reported.size()));
    texts.list.resize(BlocksOf(reported.size()));

    // Torv.txt and the list; the list's lines are mostly those of the file.
    const auto makeHead = [&] {
        std::string& torv = texts.torvHead;
        const auto write = [&](const std::string& text) {
            if (files)
                torv += text;
        };
        const auto both = [&](const std::string& line) {
            write(line + "\n");
            texts.listHead.push_back(line);
        };
        both((request.inverse ? Texts::InverseHeader() : Texts::DirectHeader()) + run.table.shownPath);
        if (!request.inverse)
            write("\n");
        texts.listHead.emplace_back();
        texts.listHead.emplace_back();
        write(Texts::TargetLine() + request.targetText.value_or(ColumnsText(request.targetColumns)) + "\n");
        write(Texts::ValueLine() + ShownValue(request) + "\n");
        write(Texts::MaskLine() + request.maskText.value_or(ColumnsText(request.maskColumns)) + "\n");
        both(Texts::CollisionLine() + FormatNumber(w.g_collisionCount, 7));
        texts.listHead.emplace_back();
        write("\n\n");
    };
    const auto makeTerms = [&](std::size_t block) {
        std::string& torv = texts.torv[block];
        std::vector<std::string>& list = texts.list[block];
        const std::size_t begin = block * kTermsPerBlock;
        for (std::size_t k = begin; k < std::min(reported.size(), begin + kTermsPerBlock); ++k) {
            const std::size_t i = reported[k];
            std::string line = NumberText(static_cast<unsigned>(k + 1)) + "  M= " + NumberText(w.g_sortedCover[i]);
            if (files)
                torv += line + "\n";
            list.push_back(std::move(line));
            std::string term = DisplayForm(w.g_sortedTerms[i]);
            if (files)
                torv += WrappedLine(term);
            list.push_back(std::move(term));
            if (request.numbers) {
                std::string rows = Texts::RowsLine() + w.g_sortedRows[i];
                if (files)
                    torv += WrappedLine(rows) + "\n";
                list.push_back(std::move(rows));
            }
        }
    };
    const auto makeRanks = [&] {
        unsigned number = 0;
        for (std::size_t i : reported)
            texts.ranks += RankLine(++number, w.g_sortedCover[i]) + "\n";
    };
    // One line per condition the term's text shows, made from its numbers.
    const auto makeConditions = [&](std::size_t block) {
        const std::size_t begin = block * kTermsPerBlock;
        for (std::size_t t = begin; t < std::min(terms.size(), begin + kTermsPerBlock); ++t)
            texts.conditions[block] += ConditionLines(static_cast<unsigned>(terms[t].number), terms[t].TextFactors());
    };
    const int termJobs = static_cast<int>(texts.torv.size());
    const int jobs = 1 + termJobs + (files ? 1 + static_cast<int>(texts.conditions.size()) : 0);
    const auto job = [&](int j) {
        if (j == 0)
            makeHead();
        else if (j <= termJobs)
            makeTerms(static_cast<std::size_t>(j - 1));
        else if (j == termJobs + 1)
            makeRanks();
        else
            makeConditions(static_cast<std::size_t>(j - termJobs - 2));
    };
    if (runChunks && reported.size() >= kReportWorthChunks)
        runChunks(jobs, job);
    else
        for (int j = 0; j < jobs; ++j)
            job(j);
    return texts;
}

}  // namespace

void ReportResults(RunContext& run, const ChunkRunner& runChunks)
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
            run.outcome.filesFault = files.Fault();
            return false;
        }
        shownNames.push_back(shown);
        return true;
    };

    // The status names the Torv.txt written, in the output folder when one is given.
    status += Texts::ResultInFile() + shownPath("Torv.txt") + ". ";

    const ReportTexts texts = MakeReportTexts(run, reported, runChunks);
    ResultOutput torv;
    if (!openResult("Torv.txt", torv))
        return;
    torv.Write(texts.torvHead);
    for (const std::string& block : texts.torv)
        torv.Write(block);
    for (const std::string& line : texts.listHead)
        run.sink.ResultLine(line);
    for (const std::vector<std::string>& block : texts.list)
        for (const std::string& line : block)
            run.sink.ResultLine(line);
    ResultOutput ranks;
    if (!openResult("ZnW.txt", ranks))
        return;
    ranks.Write(texts.ranks);
    ResultOutput conditions;
    if (!openResult("RImp.txt", conditions))
        return;
    for (const std::string& block : texts.conditions)
        conditions.Write(block);

    if (!request.writeFiles)
        return;
    if (!files.Commit()) {
        run.Message(Texts::CannotOpenOutput());
        run.outcome.filesFault = files.Fault();
        return;
    }
    run.outcome.filesWritten = shownNames;
}

}  // namespace torv
