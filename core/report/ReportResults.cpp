#include <algorithm>
#include <filesystem>

#include "CTORV_SiView.h"
#include "Cp1251.h"
#include "FormatNumber.h"
#include "Texts.h"
#include "RowLists.h"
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
        work.g_reportTerms.clear();
    }
};

// The term as shown: without the two blanks and the "&" that end it.
std::string DisplayForm(const std::string& term) { return term.substr(0, term.size() - std::min<std::size_t>(term.size(), 3)); }

std::string NumberText(unsigned number) { return FormatNumber(number, 32); }

}  // namespace

void CTORV_SiView::ReportResults()
{
    WorkState& w = m_work;
    const SortedListsEmptiedOnExit emptied{w};

    // The reduction left the row lists and flags in ascending order of
    // cover; the terms and covers follow them now.
    std::reverse(w.g_sortedCover.begin(), w.g_sortedCover.end());
    std::reverse(w.g_sortedTerms.begin(), w.g_sortedTerms.end());
    std::vector<std::size_t> reported;
    for (std::size_t i = 0; i < w.g_sortedRows.size(); ++i)
        if (w.g_keepFlags[i] != 0 && w.g_sortedRows[i] != kRemovedMark)
            reported.push_back(i);

    const std::size_t nameLength = m_strFileName.size();
    const std::string dir =
        nameLength < m_strPathName.size() ? m_strPathName.substr(0, m_strPathName.size() - nameLength) : std::string();
    const std::filesystem::path inputTable = Utf8FromCp1251(m_strPathName);
    // Nothing is replaced until all three files are complete; a return before
    // that leaves the earlier set as it was.
    CResultFiles files(inputTable);
    const auto openResult = [&](const std::string& name) {
        const std::string shown = m_outputDir ? (std::filesystem::path(*m_outputDir) / name).string() : dir + name;
        CResultFile* file = files.Open(Utf8FromCp1251(shown), shown);
        if (file == nullptr)
            MessageBox(Texts::CannotOpenOutput());
        return file;
    };

    m_strStatus += Texts::ResultInFile() + dir + "Torv.txt. ";

    CResultFile* torv = openResult("Torv.txt");
    if (!torv)
        return;
    const auto both = [&](const std::string& line) {
        torv->Write(line + "\n");
        ListAddString(ListId::Result, line);
    };
    both((m_bInverse != 0 ? Texts::InverseHeader() : Texts::DirectHeader()) + m_strPathName);
    if (m_bInverse == 0)
        torv->Write("\n");
    ListAddString(ListId::Result, "");
    ListAddString(ListId::Result, "");
    torv->Write(Texts::TargetLine() + m_strTarget + "\n");
    torv->Write(Texts::ValueLine() + m_strValue + "\n");
    torv->Write(Texts::MaskLine() + m_strMask + "\n");
    both(Texts::CollisionLine() + FormatNumber(w.g_collisionCount, 7));
    ListAddString(ListId::Result, "");
    torv->Write("\n\n");

    unsigned number = 0;
    for (std::size_t i : reported) {
        both(NumberText(++number) + "  M= " + NumberText(w.g_sortedCover[i]));
        w.g_reportTerms.push_back(w.g_sortedTerms[i]);
        const std::string term = DisplayForm(w.g_sortedTerms[i]);
        torv->Write(WrappedLine(term));
        ListAddString(ListId::Result, term);
        if (m_bNumbers != 0) {
            const std::string rows = Texts::RowsLine() + w.g_sortedRows[i];
            torv->Write(WrappedLine(rows));
            ListAddString(ListId::Result, rows);
            torv->Write("\n");
        }
    }

    CResultFile* ranks = openResult("ZnW.txt");
    if (!ranks)
        return;
    number = 0;
    for (std::size_t i : reported)
        ranks->Write(RankLine(++number, w.g_sortedCover[i]) + "\n");

    CResultFile* conditions = openResult("RImp.txt");
    if (!conditions)
        return;
    number = 0;
    for (const std::string& term : w.g_reportTerms)
        for (const std::string& line : ConditionLines(++number, term))
            conditions->Write(line + "\n");

    if (!files.Commit()) {
        MessageBox(Texts::CannotOpenOutput());
        return;
    }
    m_allResultFilesWritten = true;
}

}  // namespace torv
