/*
 * Converts the listed program texts from Windows-1251 to UTF-8 and back and requires the same
 * bytes, with no "?" among them.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/model/Cp1251.h"
#include "core/model/Texts.h"

namespace torv {

namespace {

// A character that Windows-1251 cannot hold would silently become "?" in
// the converted text; none of the program's texts has a "?" of its own.
TEST(Texts, EveryTextSurvivesTheConversionToWindows1251)
{
    // A text added to Texts is checked only once its accessor is listed here.
    const std::string* texts[] = {
        &Texts::AppTitle(),         &Texts::OpenFailed(),        &Texts::NoVariables(),      &Texts::LinesDropped(),
        &Texts::NoTarget(),         &Texts::OnlyOneTarget(),     &Texts::NoTargetValue(),
        &Texts::DurationPrefix(),   &Texts::DurationSuffix(),    &Texts::NoErrorMessage(),
        &Texts::OutOfMemory(),      &Texts::NoTargetRows(),      &Texts::NoNonTargetRows(),
        &Texts::AllTargetRowsCollide(), &Texts::TargetRowsPrefix(), &Texts::ProcessingPrefix(),
        &Texts::ProcessingRows(),   &Texts::ResultInFile(),      &Texts::DirectHeader(),
        &Texts::InverseHeader(),    &Texts::TargetLine(),        &Texts::ValueLine(),
        &Texts::MaskLine(),         &Texts::CollisionLine(),     &Texts::RowsLine(),
        &Texts::CannotOpenOutput(), &Texts::WriteFailed(),     &Texts::HelpText(),
    };
    for (const std::string* text : texts) {
        EXPECT_EQ(text->find('?'), std::string::npos) << Utf8FromCp1251(*text);
        EXPECT_EQ(Cp1251FromUtf8(Utf8FromCp1251(*text)), *text);
    }
    // One text is compared with its bytes written out, since a text with other wording could pass
    // both checks above.
    EXPECT_EQ(Texts::NoTarget(), "\xCD\xE5\xF2 \xEF\xE5\xF0\xE5\xEC\xE5\xED\xED\xEE\xE9-\xF6\xE5\xEB\xE8...");
}

}  // namespace

}  // namespace torv
