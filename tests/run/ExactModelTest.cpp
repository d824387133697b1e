/*
 * Runs whole analyses in-process and checks that the model they return agrees with the files and
 * the result list they report. Cases() gathers the tables and settings, RunOnFile carries out a
 * run for each engine, InexactTerm checks the terms against the work state, and ExpectModelOfFiles
 * compares them with ZnW.txt, RImp.txt and the list. A last fixed case covers a term whose text
 * keeps wider bounds than the model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/model/FormatNumber.h"
#include "core/model/Texts.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeRun.h"

namespace torv {

namespace fs = std::filesystem;

namespace {

const fs::path kSource = TORV_SOURCE_DIR;

struct ModelCase {
    std::string name;
    fs::path table;
    RunSettings settings;
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

// Turns a column list as given on the command line into the form's notation: "1,5" becomes
// "X1.;X5.;".
std::string Tokens(const std::string& columns)
{
    std::string tokens;
    std::stringstream in(columns);
    for (std::string column; std::getline(in, column, ',');)
        tokens += "X" + column + ".;";
    return tokens;
}

// A stored case's arguments, one per line, as the form's fields.
RunSettings SettingsFromArgs(const fs::path& argsFile)
{
    std::ifstream in(argsFile);
    std::vector<std::string> args;
    for (std::string line; std::getline(in, line);)
        args.push_back(line);
    RunSettings s;
    // An option with a value takes the next line as well, so the stored file has to give one after
    // it. Lines that match no option, such as a table's name, are skipped.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--target")
            s.target = Tokens(args[++i]);
        else if (args[i] == "--mask")
            s.mask = Tokens(args[++i]);
        else if (args[i] == "--value")
            s.value = args[++i];
        else if (args[i] == "--inverse")
            s.inverse = true;
        else if (args[i] == "--numbers")
            s.numbers = true;
    }
    return s;
}

// Builds the list from the stored folders first and the bundled tables after them. The stored part
// follows the disk, so a new folder in either group becomes a case without a change here.
std::vector<ModelCase> Cases()
{
    std::vector<ModelCase> cases;
    for (const char* group : {"cases", "fixtures"})
        for (const auto& entry : fs::directory_iterator(kSource / "tests" / "golden" / group)) {
            if (!entry.is_directory())
                continue;
            fs::path table;
            // Takes the regular file that is not "args" as the table. The last one met wins and
            // directory order is unspecified, so a case folder should hold a single such file.
            for (const auto& file : fs::directory_iterator(entry.path()))
                if (file.is_regular_file() && file.path().filename() != "args")
                    table = file.path();
            // The group in front keeps names apart when both groups have a folder of the same
            // name.
            cases.push_back({std::string(group) + "_" + entry.path().filename().string(), table,
                             SettingsFromArgs(entry.path() / "args")});
        }
    // Every class of the bundled tables against the rest, directly and inverse.
    struct Example {
        const char* file;
        const char* target;
        std::vector<const char*> values;
    };
    // Three values for iris and one each for biopsy and pima, each in both directions, make ten
    // cases.
    for (const Example& e : {Example{"iris.txt", "X5.;", {"0", "1", "2"}}, Example{"biopsy.txt", "X10.;", {"1"}},
                             Example{"pima.txt", "X8.;", {"1"}}})
        for (const char* value : e.values)
            for (const bool inverse : {false, true}) {
                RunSettings s;
                s.target = e.target;
                s.value = value;
                s.inverse = inverse;
                s.numbers = true;
                std::string name = fs::path(e.file).stem().string() + "_" + value + (inverse ? "_inverse" : "");
                cases.push_back({name, kSource / "examples" / e.file, s});
            }
    return cases;
}

// Splits at line feeds and drops a carriage return before them, so both kinds of line end give the
// same lines. A final line end adds no empty line.
std::vector<std::string> FileLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::stringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string WithCommas(std::string text)
{
    for (char& c : text)
        if (c == '.')
            c = ',';
    return text;
}

// Whether the model's factor lies within the one the text shows: its
// bounds the same or narrower, at an equal bound open where that is.
bool Within(const Factor& model, const Factor& shown)
{
    // For example, a model's (2, 3] lies within a shown (0, 3]: 2 is above 0, and the equal upper
    // bound is included in the shown one. Were the shown bound open at 3, the model's closed one
    // would fail.
    const bool lower = model.lower > shown.lower || (model.lower == shown.lower && (shown.lowerInclusive || !model.lowerInclusive));
    const bool upper = model.upper < shown.upper || (model.upper == shown.upper && (shown.upperInclusive || !model.upperInclusive));
    return model.column == shown.column && lower && upper;
}

// The model holds the reported terms: their ranks as ZnW.txt, the
// conditions their texts show as RImp.txt, and the rows the result list
// shows. Where the text shows a column's first, wider bounds, the term's own
// lie within them.
void ExpectModelOfFiles(const WholeRun& run)
{
    const Model& model = *run.outcome.model;
    const std::vector<std::string> ranks = FileLines(run.znw);
    // A failed ASSERT leaves only this function; the calling test goes on with its next engine.
    ASSERT_EQ(model.terms.size(), ranks.size());
    // Counts on across the terms, because RImp.txt has one line per factor in the order of the
    // terms and nothing between them.
    std::size_t factorLine = 0;
    const std::vector<std::string> conditions = FileLines(run.rimp);
    for (const Term& term : model.terms) {
        // Term numbers start at 1, so term 1 belongs to the first line, at index 0.
        EXPECT_EQ(std::to_string(term.number) + ";" + std::to_string(term.rank), ranks[term.number - 1]);
        EXPECT_EQ(term.rank, term.rows.size());
        const std::vector<Factor>& shown = term.TextFactors();
        // Equal counts let k index both lists below.
        ASSERT_EQ(shown.size(), term.factors.size()) << "term " << term.number;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const Factor& f = shown[k];
            const std::string where = "term " + std::to_string(term.number) + " X" + std::to_string(f.column);
            ASSERT_LT(factorLine, conditions.size());
            // The line is built with points and converted as a whole, so the point after the term
            // number turns into a comma too: term 1 with 0 < X5 <= 3 gives 1,;0,;"<";5;"<=";3,
            EXPECT_EQ(conditions[factorLine++],
                      WithCommas(std::to_string(term.number) + ".;" + FormatNumber(f.lower, 6) + ";" +
                                 (f.lowerInclusive ? "\"<=\"" : "\"<\"") + ";" + std::to_string(f.column) + ";" +
                                 (f.upperInclusive ? "\"<=\"" : "\"<\"") + ";" + FormatNumber(f.upper, 6)))
                << where;
            EXPECT_TRUE(Within(term.factors[k], f)) << where;
        }
        // The result list shows row numbers only when the settings ask for them, so there is
        // nothing to compare otherwise.
        if (model.numbers) {
            std::string rows;
            for (int row : term.rows)
                rows += FormatNumber(row, 32) + ";";
            const auto& list = run.outcome.resultList;
            EXPECT_NE(std::find(list.begin(), list.end(), Texts::RowsLine() + rows), list.end())
                << "term " << term.number;
        }
    }
    // Every line of RImp.txt has to be used up; one left over would be a condition that the model
    // lacks.
    EXPECT_EQ(factorLine, conditions.size());
}

class ExactModel : public testing::TestWithParam<ModelCase> {};

// The terms with their exact bounds cover on their own table exactly their
// rows and no non-target row, and they are the terms the files report.
TEST_P(ExactModel, TermsCoverExactlyTheirRowsAndAreTheReportedOnes)
{
    const ModelCase& c = GetParam();
    // Shared by all cases in this process, so each run also has to cope with the state that the
    // one before left behind.
    static const auto work = std::make_unique<WorkState>();
    const TempDir out;
    for (const EngineKind engine : kEngines) {
        SCOPED_TRACE(EngineName(engine));
        RunSettings settings = c.settings;
        settings.engine = engine;
        const WholeRun run = RunOnFile(*work, c.table, out.Path(), settings);
        // A refusal is a valid end for a case, but it must not come with a model. The loop still
        // goes on to the other engines.
        if (run.outcome.end == RunEnd::Refused) {
            EXPECT_FALSE(run.outcome.model);
            continue;
        }
        ASSERT_EQ(run.outcome.end, RunEnd::Reported);
        ASSERT_TRUE(run.outcome.model);
        // Uses the work state of the run just made, so it has to come before the next engine's
        // run.
        EXPECT_EQ(InexactTerm(*run.outcome.model, *work), "");
        ExpectModelOfFiles(run);
    }
}

// A term whose later pass bounded X5 again, (2, 3] within the first (0, 3],
// keeps the first bounds in its text: the other factors keep out every row
// the narrower ones do. RImp.txt shows the text's bounds, the model its own.
TEST(ExactModelOfFiles, RImpShowsTheFirstBoundsTheTextKeepsAndTheModelItsOwn)
{
    const fs::path table = kSource / "tests" / "golden" / "fixtures" / "first-bounds-kept" / "table.txt";
    const auto work = std::make_unique<WorkState>();
    const TempDir out;
    for (const EngineKind engine : kEngines) {
        SCOPED_TRACE(EngineName(engine));
        RunSettings settings;
        settings.target = "X6.;";
        settings.engine = engine;
        const WholeRun run = RunOnFile(*work, table, out.Path(), settings);
        ASSERT_EQ(run.outcome.end, RunEnd::Reported);
        ASSERT_EQ(run.outcome.model->terms.size(), 1u);
        const Term& term = run.outcome.model->terms[0];
        // Without first bounds kept apart from the term's own, this table would no longer test the
        // difference.
        ASSERT_FALSE(term.firstFactors.empty());
        EXPECT_EQ(FileLines(run.rimp).at(0), "1,;0,;\"<\";5;\"<=\";3,");
        const Factor& x5 = term.factors.at(0);
        EXPECT_EQ(x5.column, 5);
        // The text says 0 for this bound, so a larger value shows that the model holds the
        // narrower one.
        EXPECT_GT(x5.lower, 0.0);
        ExpectModelOfFiles(run);
    }
}

INSTANTIATE_TEST_SUITE_P(StoredAndBundledTables, ExactModel, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ModelCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores, so
                             // "cases_biopsy-masked" becomes "cases_biopsy_masked". Names that
                             // differ only in other characters would collide. The cast matters
                             // because isalnum is undefined for negative values.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

}  // namespace

}  // namespace torv
