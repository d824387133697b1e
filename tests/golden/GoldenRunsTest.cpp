#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace fs = std::filesystem;

namespace {

// Each case folder holds a table, its arguments one per line, and what the
// run gave in a folder /GOLDEN/<case>: exit status, stdout, stderr and the
// result files it wrote. The stored cases come with the program; the
// fixtures are small runs worked out by hand.
const fs::path kGolden = fs::path(TORV_SOURCE_DIR) / "tests" / "golden";
const std::vector<std::string> kResultFiles = {"Torv.txt", "ZnW.txt", "RImp.txt"};

// "cases/neighbours", "fixtures/inverse-masked-numbers", ...
std::vector<std::string> CaseFolders()
{
    std::vector<std::string> folders;
    for (const char* group : {"cases", "fixtures"})
        for (const auto& entry : fs::directory_iterator(kGolden / group))
            if (entry.is_directory())
                folders.push_back(std::string(group) + "/" + entry.path().filename().string());
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::vector<std::string> Lines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string TableName(const fs::path& caseDir)
{
    for (const auto& entry : fs::directory_iterator(caseDir))
        if (entry.is_regular_file() && entry.path().filename() != "args")
            return entry.path().filename().string();
    return {};
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

// The engine a run uses: the default one, or the plain stages named on the
// command line.
enum class Engine { Default, Plain };

// Failures name the engine rather than dumping its bytes.
void PrintTo(Engine engine, std::ostream* os) { *os << (engine == Engine::Plain ? "plain" : "default"); }

class GoldenRuns : public testing::TestWithParam<std::tuple<std::string, Engine>> {};

// Two runs in a row in the same folder: the second replaces the files of
// the first, and both give exactly the expected results.
TEST_P(GoldenRuns, GiveTheExpectedOutputsAndFilesByteForByte)
{
    const auto& [caseFolder, engine] = GetParam();
    const fs::path source = kGolden / caseFolder;
    const std::string name = source.filename().string();
    const fs::path expected = source / "expected";
    const std::string table = TableName(source);
    ASSERT_FALSE(table.empty());

    TempDir root;
    const fs::path folder = root.Path() / name;
    fs::create_directory(folder);
    fs::copy_file(source / table, folder / table);
    fs::permissions(folder / table, fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::string> args = {table};
    for (const std::string& arg : Lines(source / "args"))
        args.push_back(arg);
    if (engine == Engine::Plain) {
        args.push_back("--engine");
        args.push_back("plain");
    }
    const std::string goldenFolder = "/GOLDEN/" + name;
    const auto asGolden = [&](const std::string& text) { return ReplaceAll(text, folder.string(), goldenFolder); };

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const ProcessResult result = RunProcess(TorvExecutable(), args, folder.string());

        EXPECT_EQ(std::to_string(result.exitStatus), Lines(expected / "exit_status").at(0));
        EXPECT_EQ(asGolden(result.out), ReadBytes(expected / "stdout"));
        const std::regex duration("выполнения :[0-9]+\\.");
        EXPECT_EQ(std::regex_replace(asGolden(result.err), duration, "выполнения :N."), ReadBytes(expected / "stderr"));
        for (const std::string& file : kResultFiles) {
            if (fs::exists(expected / file))
                EXPECT_EQ(asGolden(ReadBytes(folder / file)), ReadBytes(expected / file)) << file;
            else
                EXPECT_FALSE(fs::exists(folder / file)) << file << " should not be written";
        }
    }
    EXPECT_EQ(ReadBytes(folder / table), ReadBytes(source / table)) << "the table itself is never changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenRuns,
                         testing::Combine(testing::ValuesIn(CaseFolders()), testing::Values(Engine::Default, Engine::Plain)),
                         [](const testing::TestParamInfo<GoldenRuns::ParamType>& info) {
                             std::string testName = std::get<0>(info.param);
                             if (std::get<1>(info.param) == Engine::Plain)
                                 testName += "_plain";
                             std::replace_if(
                                 testName.begin(), testName.end(), [](char c) { return c == '-' || c == '/'; }, '_');
                             return testName;
                         });

}  // namespace

}  // namespace torv
