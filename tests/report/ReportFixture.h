#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/model/Cp1251.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TempDir.h"

namespace torv {

// The bytes of a result file with these lines (UTF-8 here): Windows-1251,
// every line ending with CR LF.
inline std::string FileText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += Cp1251FromUtf8(line) + "\r\n";
    return text;
}

inline std::vector<std::string> Utf8Lines(const std::vector<std::string>& cp1251Lines)
{
    std::vector<std::string> lines;
    for (const std::string& line : cp1251Lines)
        lines.push_back(Utf8FromCp1251(line));
    return lines;
}

// A view whose table was opened from a temporary folder, with the lists as
// the cover reduction leaves them: four terms, of which the one marked as
// removed and the redundant one are not reported.
struct ReportFixture {
    explicit ReportFixture(const std::string& tableName = "table.txt")
    {
        table = dir.Write(tableName, kTable);
        t.view.m_tablePath = table.string();
        t.view.m_strPathName = Cp1251FromUtf8(table.string());
        t.view.m_strFileName = Cp1251FromUtf8(tableName);
        t.view.m_strTarget = "X5.;";
        t.view.m_strValue = "1.0";
        t.view.m_strMask = "X2.;X3.;";
        FillFourTerms();
    }

    // In the order by cover: A (3 rows), B (removed), C (2 rows), D (1 row,
    // redundant); the row lists and flags run the other way.
    void FillFourTerms()
    {
        WorkState& w = *t.work;
        w.g_sortedTerms = {kTermA, "( 4. < X1 < 7. )  &", kTermC, "( 0. < X3 < 1. )  &"};
        w.g_sortedModels = {ModelA(), WithFactors({{1, 4.0, false, 7.0, false}}), ModelC(),
                            WithFactors({{3, 0.0, false, 1.0, false}})};
        w.g_sortedCover = {3, 2, 2, 1};
        w.g_sortedRows = {"4.;", "3.;4.;", "000", "1.;2.;5.;"};
        w.g_keepFlags = {0, 1, 1, 1};
        w.g_collisionCount = 2;
    }

    static Term WithFactors(std::vector<Factor> factors)
    {
        Term term;
        term.factors = std::move(factors);
        return term;
    }
    // The numbers of kTermA: its text shows the first bounds on X2, wider
    // than the term's own.
    static Term ModelA()
    {
        Term term = WithFactors({{2, 1.5, true, 2.5, false}, {4, 0.0, true, 12.0, true}});
        term.firstFactors = {{2, 1.5, true, 2.7, false}, {4, 0.0, true, 12.0, true}};
        return term;
    }
    static Term ModelC() { return WithFactors({{10, -1.25, false, 1234567.0, true}}); }

    std::string Read(const std::string& name) const { return ReadBytes(dir.Path() / name); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir.Path() / name); }
    std::string Status() const { return Utf8FromCp1251(t.view.m_strStatus); }
    std::string TablePath() const { return table.string(); }

    std::vector<std::string> FolderEntries() const { return torv::FolderEntries(dir.Path()); }

    void ExpectListsEmptied() const
    {
        const WorkState& w = *t.work;
        EXPECT_TRUE(w.g_sortedTerms.empty());
        EXPECT_TRUE(w.g_sortedRows.empty());
        EXPECT_TRUE(w.g_sortedCover.empty());
        EXPECT_TRUE(w.g_sortedModels.empty());
    }

    static constexpr const char* kTable = "1 2 3 4 1\n2 3 4 5 0\n";
    static constexpr const char* kTermA = "( 1.5 <= X2 < 2.7 )  &  ( 0. <= X4 <= 12. )  &";
    static constexpr const char* kTermC = "( -1.25 < X10 <= 1.23457e+006 )  &";

    TempDir dir;
    std::filesystem::path table;
    TestView t;
};

}  // namespace torv
