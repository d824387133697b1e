/*
 * Checks the bytes of the three result files and the shown list for whole reports. The fixture
 * supplies four terms of which two are reported; a test changes the form fields or the working
 * lists, runs the report and compares. The expected texts are written in UTF-8 and turned into
 * Windows-1251 with CR LF, or the list is turned the other way. A report empties the working
 * lists, so a test that reports again must fill them first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ReportFixture.h"
#include "core/report/ReportResults.h"
#include "core/view/FormFields.h"

namespace torv {

namespace {

// The row lists and flags run opposite to the terms, so term i belongs to row list 3 - i. Going
// through the row lists from the front, D is dropped by its flag 0, C becomes number 1 with rows 3
// and 4, B is dropped by its "000", and A becomes number 2 with rows 1, 2 and 5.
TEST(ReportResults, DirectRunWithRowNumbersWritesTheThreeFilesAndTheList)
{
    ReportFixture f;
    // Longer files of an earlier run are replaced whole.
    f.dir.Write("Torv.txt", std::string(5000, 'x'));
    f.dir.Write("RImp.txt", std::string(5000, 'y'));
    f.t.view.m_bNumbers = 1;

    f.t.view.ReportResults();

    const std::string header = "Импликации ПРЯМЫЕ из файла : " + f.TablePath();
    // The closing "&" of a term's text is not written, and with row numbers an empty line follows
    // each term.
    EXPECT_EQ(f.Read("Torv.txt"), FileText({header, "", "Переменная цели :X5.;", "Значение цели :1.0",
                                            "Маска :X2.;X3.;", "Совпало целевых и нецелевых строк: 2.", "", "",
                                            "1.  M= 2.", "( -1.25 < X10 <= 1.23457e+006 )", "Строки: 3.;4.;", "",
                                            "2.  M= 3.", "( 1.5 <= X2 < 2.7 )  &  ( 0. <= X4 <= 12. )",
                                            "Строки: 1.;2.;5.;", ""}));
    // Holds the report's number and the cover: C is 1 with 2 rows, A is 2 with 3.
    EXPECT_EQ(f.Read("ZnW.txt"), FileText({"1;2", "2;3"}));
    // One line for each condition, so term 2 takes two: number, lower bound, sign, variable, sign,
    // upper bound. Decimal points become commas, also the bare one in "12.", which gives "12,".
    // The upper bound 2,7 comes from the term's first factors, not from the narrower 2.5 in its
    // factors. 1234567 is shortened to six significant digits.
    EXPECT_EQ(f.Read("RImp.txt"), FileText({"1,;-1,25;\"<\";10;\"<=\";1,23457e+006", "2,;1,5;\"<=\";2;\"<\";2,7",
                                            "2,;0,;\"<=\";4;\"<=\";12,"}));
    // The list leaves out target, value and mask, and has no empty line between terms.
    EXPECT_EQ(Utf8Lines(f.t.view.m_listResult),
              (std::vector<std::string>{header, "", "", "Совпало целевых и нецелевых строк: 2.", "", "1.  M= 2.",
                                        "( -1.25 < X10 <= 1.23457e+006 )", "Строки: 3.;4.;", "2.  M= 3.",
                                        "( 1.5 <= X2 < 2.7 )  &  ( 0. <= X4 <= 12. )", "Строки: 1.;2.;5.;"}));
    EXPECT_EQ(f.Status(), " Результат в файле: " + f.dir.Path().string() + "/Torv.txt. ");
    EXPECT_TRUE(f.t.view.LastRun().AllFilesWritten());
    EXPECT_TRUE(f.t.host.messages.empty());
    f.ExpectListsEmptied();
    // The flags outlive the report, unlike the lists checked just above.
    EXPECT_EQ(f.t.work->g_keepFlags, (std::vector<unsigned>{0, 1, 1, 1}));
    EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{"RImp.txt", "Torv.txt", "ZnW.txt", "table.txt"}));
}

// The empty line under the heading belongs to the direct report: the next test also runs without
// row numbers and still has it. The terms, their order and ZnW.txt are the same as in a direct
// run.
TEST(ReportResults, InverseRunWithoutRowNumbersHasNoEmptyLineAfterTheHeader)
{
    ReportFixture f;
    f.t.view.m_bInverse = 1;

    f.t.view.ReportResults();

    const std::string header = "Импликации ОБРАТНЫЕ из файла : " + f.TablePath();
    EXPECT_EQ(f.Read("Torv.txt"), FileText({header, "Переменная цели :X5.;", "Значение цели :1.0", "Маска :X2.;X3.;",
                                            "Совпало целевых и нецелевых строк: 2.", "", "", "1.  M= 2.",
                                            "( -1.25 < X10 <= 1.23457e+006 )", "2.  M= 3.",
                                            "( 1.5 <= X2 < 2.7 )  &  ( 0. <= X4 <= 12. )"}));
    EXPECT_EQ(Utf8Lines(f.t.view.m_listResult),
              (std::vector<std::string>{header, "", "", "Совпало целевых и нецелевых строк: 2.", "", "1.  M= 2.",
                                        "( -1.25 < X10 <= 1.23457e+006 )", "2.  M= 3.",
                                        "( 1.5 <= X2 < 2.7 )  &  ( 0. <= X4 <= 12. )"}));
    EXPECT_EQ(f.Read("ZnW.txt"), FileText({"1;2", "2;3"}));
}

// Each term is dropped for a different reason. With two entries, term i belongs to row list 1 - i,
// so the X1 term is out by its "000" in spite of flag 1, and the X3 term is out by flag 0 in spite
// of its row 2. The report still counts as fully written.
TEST(ReportResults, WithoutReportedTermsWritesTheHeaderAndEmptyFiles)
{
    ReportFixture f;
    WorkState& w = *f.t.work;
    w.g_sortedTerms = {"( 0. < X3 < 1. )  &", "( 4. < X1 < 7. )  &"};
    w.g_sortedModels = {ReportFixture::WithFactors({{3, 0.0, false, 1.0, false}}),
                        ReportFixture::WithFactors({{1, 4.0, false, 7.0, false}})};
    w.g_sortedCover = {1, 1};
    w.g_sortedRows = {"000", "2.;"};
    w.g_keepFlags = {1, 0};
    w.g_collisionCount = 0;
    // An empty mask keeps its line in Torv.txt, with nothing after the colon.
    f.t.view.m_strMask.clear();

    f.t.view.ReportResults();

    const std::string header = "Импликации ПРЯМЫЕ из файла : " + f.TablePath();
    EXPECT_EQ(f.Read("Torv.txt"), FileText({header, "", "Переменная цели :X5.;", "Значение цели :1.0", "Маска :",
                                            "Совпало целевых и нецелевых строк: 0.", "", ""}));
    EXPECT_EQ(f.Read("ZnW.txt"), "");
    EXPECT_EQ(f.Read("RImp.txt"), "");
    EXPECT_EQ(Utf8Lines(f.t.view.m_listResult),
              (std::vector<std::string>{header, "", "", "Совпало целевых и нецелевых строк: 0.", ""}));
    EXPECT_TRUE(f.t.view.LastRun().AllFilesWritten());
}

// Lines are cut at 80 Windows-1251 characters: "Строки: " counts 8, not
// the 14 bytes it has in UTF-8.
TEST(ReportResults, WrapsTermAndRowLinesInTheFileOnlyCountingSingleByteCharacters)
{
    // The row line is built to hit the limit exactly: 18 rows from 10 to 27 at 4 characters make
    // 72, plus 8 for the heading is 80.
    ReportFixture f;
    WorkState& w = *f.t.work;
    std::string rows72;
    for (int row = 10; row < 28; ++row)
        rows72 += std::to_string(row) + ".;";
    std::string display = "( 1. < X1 < 2. )";
    for (int variable = 2; variable <= 5; ++variable)
        display += "  &  ( 1. < X" + std::to_string(variable) + " < 2. )";
    // 16 characters for the first condition and 21 for each of the four added ones, so the cut
    // falls at 80 and leaves 20.
    ASSERT_EQ(display.size(), 100u);
    w.g_sortedTerms = {display + "  &"};
    w.g_sortedCover = {18};
    w.g_sortedRows = {rows72};
    w.g_keepFlags = {1};
    f.t.view.m_bNumbers = 1;

    f.t.view.ReportResults();

    const std::string torv = f.Read("Torv.txt");
    // The row line of exactly 80 characters is followed by two empty lines, where the shorter ones
    // of the first test have one.
    const std::string expectedTail = FileText({"1.  M= 18.", display.substr(0, 80), display.substr(80),
                                               "Строки: " + rows72, "", ""});
    // Without this check a shorter file would make the unsigned subtraction below wrap around, and
    // substr would throw.
    ASSERT_GE(torv.size(), expectedTail.size());
    EXPECT_EQ(torv.substr(torv.size() - expectedTail.size()), expectedTail);
    // The list shows both lines whole.
    EXPECT_EQ(f.t.view.m_listResult.at(6), display);
    EXPECT_EQ(Utf8FromCp1251(f.t.view.m_listResult.at(7)), "Строки: " + rows72);
}

TEST(ReportResults, ASecondRunReplacesTheFilesAndNumbersFromOneAgain)
{
    ReportFixture f;
    f.t.view.ReportResults();
    const std::string firstTorv = f.Read("Torv.txt");
    const std::string firstConditions = f.Read("RImp.txt");

    // The first report emptied the lists; the same four terms are needed again to get equal files.
    f.FillFourTerms();
    f.t.view.m_listResult.clear();
    f.t.view.m_strStatus.clear();
    f.t.view.ReportResults();
    EXPECT_EQ(f.Read("Torv.txt"), firstTorv);
    EXPECT_EQ(f.Read("RImp.txt"), firstConditions);

    // Now a smaller set: one term in place of two must leave nothing of the longer files behind,
    // and its number is 1 again, not 3.
    WorkState& w = *f.t.work;
    w.g_sortedTerms = {ReportFixture::kTermC};
    w.g_sortedModels = {ReportFixture::ModelC()};
    w.g_sortedCover = {4};
    w.g_sortedRows = {"1.;2.;3.;4.;"};
    w.g_keepFlags = {1};
    f.t.view.m_strStatus.clear();
    f.t.view.ReportResults();
    EXPECT_EQ(f.Read("RImp.txt"), FileText({"1,;-1,25;\"<\";10;\"<=\";1,23457e+006"}));
    EXPECT_EQ(f.Read("ZnW.txt"), FileText({"1;4"}));
}

// The status names the Torv.txt written there, with or without a closing
// separator on the folder; Torv.txt and the list still name the table.
TEST(ReportResults, AnOutputDirectoryTakesTheFilesAndTheStatusNamesTheTorvTxtWrittenThere)
{
    // A folder with and without a closing "/" must lead to the same status text, with no doubled
    // separator.
    for (const std::string ending : {"", "/"}) {
        SCOPED_TRACE("folder given as \"" + ending + "\"");
        ReportFixture f;
        TempDir out;
        const CTORV_SiView& view = f.t.view;
        // Calls the report without the view's own method, since the output folder is set in the
        // request. The view only supplies field texts and the table's names.
        RunRequest request = FieldsRequest(view.m_strTarget, view.m_strMask, view.m_strValue);
        request.outputDir = out.Path().string() + ending;
        const TableSource source{view.m_tablePath, view.m_strPathName, view.m_strFileName};
        RunSink sink;
        RunContext run(*f.t.work, request, source, sink);

        ReportResults(run);

        // Nothing is written beside the table once another folder is given.
        EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{"table.txt"}));
        EXPECT_EQ(ReadBytes(out.Path() / "ZnW.txt"), FileText({"1;2", "2;3"}));
        const std::string header = "Импликации ПРЯМЫЕ из файла : " + f.TablePath();
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(ReadBytes(out.Path() / "Torv.txt").rfind(Cp1251FromUtf8(header) + "\r\n", 0), 0u);
        EXPECT_EQ(Utf8FromCp1251(sink.KeptResultList().at(0)), header);
        EXPECT_EQ(Utf8FromCp1251(sink.Status()), " Результат в файле: " + (out.Path() / "Torv.txt").string() + ". ");
        EXPECT_TRUE(run.outcome.AllFilesWritten());
    }
}

// A result file is replaced as writing over it would: it keeps its access
// rights, and a link to a file elsewhere writes that file.
// The user's next run must be able to replace what this run wrote, even
// when this run is root's in the user's folder.
TEST(ReportResults, AReplacedResultFileKeepsItsOwnerGroupAndMode)
{
    // The modes 0600 and 0664 differ from each other, and under a common umask of 022 a newly made
    // file would have 0644, so a replacement that did not carry the mode over would show.
    ReportFixture f;
    const std::filesystem::path torv = f.dir.Write("Torv.txt", "old");
    const std::filesystem::path ranks = f.dir.Write("ZnW.txt", "old");
    ::chmod(torv.c_str(), 0600);
    ::chmod(ranks.c_str(), 0664);
    // Only root may give a file to another user, so the ownership part is checked just then.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(torv.c_str(), 65534, 65534), 0);
    }

    f.t.view.ReportResults();

    ASSERT_TRUE(f.t.view.LastRun().AllFilesWritten());
    struct stat status {};
    ASSERT_EQ(::stat(torv.c_str(), &status), 0);
    // The mask strips the file type from st_mode and leaves the permission bits.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    if (root) {
        EXPECT_EQ(status.st_uid, 65534u);
        EXPECT_EQ(status.st_gid, 65534u);
    }
    ASSERT_EQ(::stat(ranks.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0664u);
    // This file was never given away, so it must still belong to the user who runs the test, root
    // or not.
    EXPECT_EQ(status.st_uid, ::geteuid());
    EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{"RImp.txt", "Torv.txt", "ZnW.txt", "table.txt"}));
}

}  // namespace

}  // namespace torv
