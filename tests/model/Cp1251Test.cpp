/*
 * Checks the conversion between Windows-1251 and UTF-8 in both directions. One test converts a
 * string of bytes, compares it with what the iconv program makes of the same bytes, and converts
 * that output back. A table of short UTF-8 texts then fixes where question marks stand in for what
 * cannot be converted.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/model/Cp1251.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

// Every assigned byte of Windows-1251 in order; 0x98 is the one unassigned.
std::string AssignedBytes()
{
    std::string bytes;
    // Counting starts at 1, so the zero byte is left out and 254 bytes result.
    for (int b = 1; b < 256; ++b)
        if (b != 0x98)
            bytes += static_cast<char>(b);
    return bytes;
}

TEST(Cp1251, AgreesWithIconvOnEveryByte)
{
    TempDir dir;
    const auto input = dir.Write("cp1251.bin", AssignedBytes());
    const ProcessResult iconv = RunProcess("/usr/bin/env", {"iconv", "-f", "CP1251", "-t", "UTF-8", input.string()});
    if (iconv.exitStatus != 0)
        GTEST_SKIP() << "iconv is not available: " << iconv.err;
    EXPECT_EQ(Utf8FromCp1251(AssignedBytes()), iconv.out);
    EXPECT_EQ(Cp1251FromUtf8(iconv.out), AssignedBytes());
}

TEST(Cp1251, TheUnassignedByteBecomesAQuestionMark)
{
    // The literal is split because a hex escape takes in all the hex digits that follow, and b is
    // one.
    EXPECT_EQ(Utf8FromCp1251("a\x98" "b"), "a?b");
}

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::string cp1251;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class FromUtf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(FromUtf8, GivesAQuestionMarkForWhatTheCodePageCannotHold)
{
    EXPECT_EQ(Cp1251FromUtf8(GetParam().utf8), GetParam().cp1251);
}

// A whole character that the code page lacks gives one question mark, however many bytes it has; a
// malformed sequence gives one for each of its bytes. C1 81 would decode to 0x41, the letter A,
// but is longer than needed, so it gives two.
INSTANTIATE_TEST_SUITE_P(
    Cases, FromUtf8,
    testing::Values(Utf8Case{"Russian", "Нет", "\xCD\xE5\xF2"}, Utf8Case{"Euro", "€", "\x88"},
                    Utf8Case{"Accent", "é", "?"}, Utf8Case{"Chinese", "中", "?"}, Utf8Case{"Emoji", "😀x", "?x"},
                    Utf8Case{"LoneContinuation", "\x80" "a", "?a"}, Utf8Case{"CutSequence", "a\xD0", "a?"},
                    Utf8Case{"BrokenSequence", "\xD0" "a", "?a"},
                    Utf8Case{"OverlongAscii", "\xC1\x81", "??"},
                    Utf8Case{"OverlongCyrillic", "\xE0\x90\x90", "???"},
                    Utf8Case{"Surrogate", "\xED\xA0\x80", "???"},
                    Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", "????"},
                    Utf8Case{"InvalidLead", "\xF8\x88\x80\x80\x80", "?????"}),
    [](const auto& info) { return info.param.name; });

}  // namespace

}  // namespace torv
