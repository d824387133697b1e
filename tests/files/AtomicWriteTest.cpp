#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/files/AtomicWrite.h"
#include "core/files/SafeWriteError.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/NonRegularNodes.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace fs = std::filesystem;

namespace {

struct FailingWrite {
    std::string name;
    std::string relativePath;
    SafeWriteError::Step step;
};

// A path that cannot take a file, and a write that a full disk stops
// midway (the file size limit standing in for it): either way the old
// content stays.
class WriteFileAtomicallyFailing : public testing::TestWithParam<FailingWrite> {};

TEST_P(WriteFileAtomicallyFailing, ThrowsItsStepAndKeepsTheOldContent)
{
    TempDir dir;
    dir.Write("old.txt", "old");
    fs::create_directory(dir.Path() / "folder");
    const fs::path path = dir.Path() / GetParam().relativePath;

    std::optional<SafeWriteError::Step> step;
    try {
        const FileSizeLimit limit(100);
        WriteFileAtomically(path, std::string(1000, 'x'));
    } catch (const SafeWriteError& error) {
        step = error.step();
        EXPECT_EQ(error.path(), path);
    }

    EXPECT_EQ(step, GetParam().step);
    EXPECT_EQ(ReadBytes(dir.Path() / "old.txt"), "old");
    EXPECT_TRUE(fs::is_directory(dir.Path() / "folder"));
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteFileAtomicallyFailing,
                         testing::Values(FailingWrite{"MissingFolder", "missing/new.txt", SafeWriteError::Step::Open},
                                         FailingWrite{"Folder", "folder", SafeWriteError::Step::Open},
                                         FailingWrite{"TooLarge", "old.txt", SafeWriteError::Step::Write}),
                         [](const auto& info) { return info.param.name; });

// However the set names a folder that takes no new file, the failure of
// one file is told by that file's path.
TEST(WriteFileAtomically, IntoAFolderThatTakesNoNewFileNamesTheFile)
{
    TempDir dir;
    const UnwritableFile readOnly(dir.Path());
    if (!readOnly.Available())
        GTEST_SKIP() << "no way to keep this process from writing into a folder here";

    std::optional<SafeWriteError> failure;
    try {
        WriteFileAtomically(dir.Path() / "new.txt", "bytes");
    } catch (const SafeWriteError& error) {
        failure = error;
    }

    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->step(), SafeWriteError::Step::Open);
    EXPECT_EQ(failure->path(), dir.Path() / "new.txt");
    EXPECT_TRUE(FolderEntries(dir.Path()).empty());
}

}  // namespace

}  // namespace torv
