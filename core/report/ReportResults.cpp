#include <algorithm>
#include <filesystem>

#include "CTORV_SiView.h"
#include "Cp1251.h"
#include "FormatNumber.h"
#include "Texts.h"
#include "RowLists.h"
#include "ShownPath.h"
#include "ResultFile.h"
#include "ResultLines.h"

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
        work.g_reportTerms.clear();
    }
};

// The term as shown: without the two blanks and the "&" that end it.
std::string DisplayForm(const std::string& term) { return term.substr(0, term.size() - std::min<std::size_t>(term.size(), 3)); }

std::string NumberText(unsigned number) { return FormatNumber(number, 32); }

// A result file being written; none when the run writes no files.
struct ResultOutput {
    CResultFile* file = nullptr;
    void Write(const std::string& text) const
    {
        if (file != nullptr)
            file->Write(text);
    }
};

}  // namespace

void CTORV_SiView::ReportResults()
{
    WorkState& w = m_work;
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
    m_lastRun.model = BuildModel(reported);

    const std::size_t nameLength = m_strFileName.size();
    const std::string dir =
        nameLength < m_strPathName.size() ? m_strPathName.substr(0, m_strPathName.size() - nameLength) : std::string();
    // The files are written by file system paths; the texts only name them,
    // in the output folder when one is given.
    const std::filesystem::path inputTable = m_tablePath;
    const std::filesystem::path outputDir = m_outputDir ? std::filesystem::path(*m_outputDir) : inputTable.parent_path();
    const auto shownPath = [&](const std::string& name) {
        return m_outputDir ? Cp1251FromUtf8((std::filesystem::path(Utf8FromCp1251(ShownPath(*m_outputDir))) / name).string())
                           : dir + name;
    };
    // Nothing is replaced until all three files are complete; a return before
    // that leaves the earlier set as it was.
    CResultFiles files(inputTable);
    std::vector<std::string> shownNames;
    // Without files every write goes nowhere and the report goes on; false
    // when a file cannot be opened (its message shown).
    const auto openResult = [&](const std::string& name, ResultOutput& output) {
        if (!m_writeFiles)
            return true;
        const std::string shown = shownPath(name);
        output.file = files.Open(outputDir / name, shown);
        if (output.file == nullptr) {
            MessageBox(Texts::CannotOpenOutput());
            return false;
        }
        shownNames.push_back(shown);
        return true;
    };

    // The status names the Torv.txt written, in the output folder when one is given.
    m_strStatus += Texts::ResultInFile() + shownPath("Torv.txt") + ". ";

    ResultOutput torv;
    if (!openResult("Torv.txt", torv))
        return;
    const auto both = [&](const std::string& line) {
        torv.Write(line + "\n");
        ListAddString(ListId::Result, line);
    };
    both((m_bInverse != 0 ? Texts::InverseHeader() : Texts::DirectHeader()) + m_strPathName);
    if (m_bInverse == 0)
        torv.Write("\n");
    ListAddString(ListId::Result, "");
    ListAddString(ListId::Result, "");
    torv.Write(Texts::TargetLine() + m_strTarget + "\n");
    torv.Write(Texts::ValueLine() + m_strValue + "\n");
    torv.Write(Texts::MaskLine() + m_strMask + "\n");
    both(Texts::CollisionLine() + FormatNumber(w.g_collisionCount, 7));
    ListAddString(ListId::Result, "");
    torv.Write("\n\n");

    unsigned number = 0;
    for (std::size_t i : reported) {
        both(NumberText(++number) + "  M= " + NumberText(w.g_sortedCover[i]));
        w.g_reportTerms.push_back(w.g_sortedTerms[i]);
        const std::string term = DisplayForm(w.g_sortedTerms[i]);
        torv.Write(WrappedLine(term));
        ListAddString(ListId::Result, term);
        if (m_bNumbers != 0) {
            const std::string rows = Texts::RowsLine() + w.g_sortedRows[i];
            torv.Write(WrappedLine(rows));
            ListAddString(ListId::Result, rows);
            torv.Write("\n");
        }
    }

    ResultOutput ranks;
    if (!openResult("ZnW.txt", ranks))
        return;
    number = 0;
    for (std::size_t i : reported)
        ranks.Write(RankLine(++number, w.g_sortedCover[i]) + "\n");

    ResultOutput conditions;
    if (!openResult("RImp.txt", conditions))
        return;
    number = 0;
    for (const std::string& term : w.g_reportTerms)
        for (const std::string& line : ConditionLines(++number, term))
            conditions.Write(line + "\n");

    if (!m_writeFiles)
        return;
    if (!files.Commit()) {
        MessageBox(Texts::CannotOpenOutput());
        return;
    }
    m_lastRun.filesWritten = shownNames;
}

}  // namespace torv
