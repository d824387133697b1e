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

std::vector<ModelCase> Cases()
{
    std::vector<ModelCase> cases;
    for (const char* group : {"cases", "fixtures"})
        for (const auto& entry : fs::directory_iterator(kSource / "tests" / "golden" / group)) {
            if (!entry.is_directory())
                continue;
            fs::path table;
            for (const auto& file : fs::directory_iterator(entry.path()))
                if (file.is_regular_file() && file.path().filename() != "args")
                    table = file.path();
            cases.push_back({std::string(group) + "_" + entry.path().filename().string(), table,
                             SettingsFromArgs(entry.path() / "args")});
        }
    // Every class of the bundled tables against the rest, directly and inverse.
    struct Example {
        const char* file;
        const char* target;
        std::vector<const char*> values;
    };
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

double FromCommas(std::string text)
{
    for (char& c : text)
        if (c == ',')
            c = '.';
    return std::stod(text);
}

// A model bound agrees with the written one when it reads the same, or
// when it is the narrower bound of a column the search bounded twice.
void ExpectSameSide(const std::string& written, const std::string& relation, double bound, bool inclusive, bool lower,
                    const std::string& where)
{
    const std::string relationOf = inclusive ? "\"<=\"" : "\"<\"";
    if (WithCommas(FormatNumber(bound, 6)) == written && relationOf == relation)
        return;
    const double writtenBound = FromCommas(written);
    const bool narrower = lower ? bound > writtenBound || (bound == writtenBound && !inclusive)
                                : bound < writtenBound || (bound == writtenBound && !inclusive);
    EXPECT_TRUE(narrower) << where << ": the model's " << (lower ? "lower" : "upper") << " bound " << bound
                          << relationOf << " is neither the written " << written << relation << " nor narrower";
}

// The model holds the reported terms: their ranks as ZnW.txt, their
// factors as RImp.txt and the rows the result list shows.
void ExpectModelOfFiles(const WholeRun& run)
{
    const Model& model = *run.outcome.model;
    const std::vector<std::string> ranks = FileLines(run.znw);
    ASSERT_EQ(model.terms.size(), ranks.size());
    std::size_t factorLine = 0;
    const std::vector<std::string> conditions = FileLines(run.rimp);
    for (const Term& term : model.terms) {
        EXPECT_EQ(std::to_string(term.number) + ";" + std::to_string(term.rank), ranks[term.number - 1]);
        EXPECT_EQ(term.rank, term.rows.size());
        for (const Factor& f : term.factors) {
            ASSERT_LT(factorLine, conditions.size());
            std::vector<std::string> fields;
            std::stringstream in(conditions[factorLine++]);
            for (std::string field; std::getline(in, field, ';');)
                fields.push_back(field);
            ASSERT_EQ(fields.size(), 6u);
            const std::string where = "term " + std::to_string(term.number) + " X" + std::to_string(f.column);
            EXPECT_EQ(fields[0], std::to_string(term.number) + ",") << where;
            EXPECT_EQ(fields[3], std::to_string(f.column)) << where;
            ExpectSameSide(fields[1], fields[2], f.lower, f.lowerInclusive, true, where);
            ExpectSameSide(fields[5], fields[4], f.upper, f.upperInclusive, false, where);
        }
        if (model.numbers) {
            std::string rows;
            for (int row : term.rows)
                rows += FormatNumber(row, 32) + ";";
            const auto& list = run.outcome.resultList;
            EXPECT_NE(std::find(list.begin(), list.end(), Texts::RowsLine() + rows), list.end())
                << "term " << term.number;
        }
    }
    EXPECT_EQ(factorLine, conditions.size());
}

class ExactModel : public testing::TestWithParam<ModelCase> {};

// The terms with their exact bounds cover on their own table exactly their
// rows and no non-target row, and they are the terms the files report.
TEST_P(ExactModel, TermsCoverExactlyTheirRowsAndAreTheReportedOnes)
{
    const ModelCase& c = GetParam();
    static const auto work = std::make_unique<WorkState>();
    const TempDir out;
    for (const EngineKind engine : kEngines) {
        SCOPED_TRACE(EngineName(engine));
        RunSettings settings = c.settings;
        settings.engine = engine;
        const WholeRun run = RunOnFile(*work, c.table, out.Path(), settings);
        if (run.outcome.end == RunEnd::Refused) {
            EXPECT_FALSE(run.outcome.model);
            continue;
        }
        ASSERT_EQ(run.outcome.end, RunEnd::Reported);
        ASSERT_TRUE(run.outcome.model);
        EXPECT_EQ(InexactTerm(*run.outcome.model, *work), "");
        ExpectModelOfFiles(run);
    }
}

INSTANTIATE_TEST_SUITE_P(StoredAndBundledTables, ExactModel, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ModelCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

}  // namespace

}  // namespace torv
