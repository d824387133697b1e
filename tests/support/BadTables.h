#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TempDir.h"

namespace torv {

// Input tables that a user may open by mistake or that sit at the limits,
// each with what opening it must give. Shared by the tests of the window's
// open command and of the batch command.
struct BadTable {
    const char* name;
    // Makes the input in dir and returns its path.
    std::function<std::filesystem::path(const TempDir& dir)> make;
    // The variables list it gives; empty when it gives none.
    std::vector<std::string> listLines;
    // The start of the one message it shows (UTF-8); empty for none.
    std::string message;
    // Rows of the table after a complete parse.
    int rowCount = 0;
    bool needsUnreadableFiles = false;
};

inline void PrintTo(const BadTable& c, std::ostream* os) { *os << c.name; }

inline std::filesystem::path WriteTable(const TempDir& dir, const std::string& bytes)
{
    return dir.Write("table.txt", bytes);
}

inline std::string RepeatLine(const std::string& line, int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += line;
    return bytes;
}

inline std::string FieldsLine(int count)
{
    std::string line;
    for (int i = 1; i <= count; ++i)
        line += std::to_string(i) + (i < count ? "," : "\n");
    return line;
}

// Root reads whatever the permissions say, so a file cannot be made
// unreadable for it.
inline bool CanMakeUnreadableFiles() { return ::geteuid() != 0; }

inline const std::string kOpenFailed = "Файл не может быть открыт из-за ошибки : ";
inline const std::string kNoVariables = "Файл показателей возможно испорчен ненужными пустыми символами и строками.";
inline const std::string kLinesDropped = "В таблице больше 10 000 строк: прочитаны только первые 10 000.";
inline const std::string kMaxText = "1.7976931348623157e+308";

inline std::vector<BadTable> BadTables()
{
    return {
        {"MissingFile", [](const TempDir& dir) { return dir.Path() / "missing.txt"; }, {},
         kOpenFailed + "файл «"},
        {"Directory", [](const TempDir& dir) { return dir.Path(); }, {}, kOpenFailed + "«"},
        // A device never ends: reading stops after the lines a table can hold.
        // It is reached through a link, so that results go beside the link.
        {"EndlessDevice",
         [](const TempDir& dir) {
             std::filesystem::create_symlink("/dev/zero", dir.Path() / "zero");
             return dir.Path() / "zero";
         },
         {"X1;  ->0.;"}, kLinesDropped, 10000},
        {"UnreadableFile",
         [](const TempDir& dir) {
             const auto path = WriteTable(dir, "1 2\n");
             std::filesystem::permissions(path, std::filesystem::perms::none);
             return path;
         },
         {}, kOpenFailed + "нет доступа", 0, true},
        {"EmptyFile", [](const TempDir& dir) { return WriteTable(dir, ""); }, {}, kNoVariables},
        {"NulBytes", [](const TempDir& dir) { return WriteTable(dir, std::string("\0\x01\xff 7\0\n9\0 \0\n", 12)); },
         {"X1;  ->0.;", "X2;  ->7.;"}, "", 2},
        {"CrOnlyLines", [](const TempDir& dir) { return WriteTable(dir, "\r\r\n\r\n\r\n"); }, {}, kNoVariables},
        {"CrOnlyFile", [](const TempDir& dir) { return WriteTable(dir, "\r\r\r"); }, {"X1;  ->0.;"}, "", 1},
        {"TwoHundredFields", [](const TempDir& dir) { return WriteTable(dir, FieldsLine(200)); },
         [] {
             std::vector<std::string> lines;
             for (int i = 1; i <= 200; ++i)
                 lines.push_back("X" + std::to_string(i) + ";  ->" + std::to_string(i) + ".;");
             return lines;
         }(),
         "", 1},
        {"TwoHundredAndOneFields",
         [](const TempDir& dir) { return WriteTable(dir, "1 2\n" + FieldsLine(201) + "3 4\n"); }, {}, ""},
        {"TenThousandLines", [](const TempDir& dir) { return WriteTable(dir, RepeatLine("1 2\n", 9999) + "5"); },
         {"X1;  ->1.;"}, "", 10000},
        {"TenThousandAndOneLines",
         [](const TempDir& dir) { return WriteTable(dir, RepeatLine("1 2\n", 9999) + "5\n" + "6 7\n"); },
         {"X1;  ->1.;"}, kLinesDropped, 10000},
        {"MillionCharacterLine",
         [](const TempDir& dir) { return WriteTable(dir, "1 2\n" + std::string(1000000, '5') + "\n3 4\n"); },
         {"X1;  ->1.;", "X2;  ->2.;"}, "", 1004},
        // Sparse: only the first ten megabytes are ever read.
        {"FourGigabytesOfZeros",
         [](const TempDir& dir) {
             const auto path = WriteTable(dir, "");
             std::filesystem::resize_file(path, std::uintmax_t{4} << 30);
             return path;
         },
         {"X1;  ->0.;"}, kLinesDropped, 10000},
        {"BeyondTheDoubleRange",
         [](const TempDir& dir) { return WriteTable(dir, "1e400 -1e400 1e-400 " + std::string(999 - 21, '9') + "\n"); },
         {"X1;  ->" + kMaxText + ";", "X2;  ->-" + kMaxText + ";", "X3;  ->0.;", "X4;  ->" + kMaxText + ";"}, "",
         1},
        {"FieldsThatOnlyLookLikeNumbers",
         [](const TempDir& dir) { return WriteTable(dir, "1e . +-3 0x1p3 nan inf -infinity 1e-\n"); },
         {"X1;  ->1.;", "X2;  ->0.;", "X3;  ->0.;", "X4;  ->0.;", "X5;  ->0.;", "X6;  ->0.;", "X7;  ->0.;",
          "X8;  ->1.;"},
         "", 1},
    };
}

}  // namespace torv
