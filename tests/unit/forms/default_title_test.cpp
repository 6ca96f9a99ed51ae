// The application's default title, made from its executable's name.
#include "platform/forms/TApplication.h"

#include <gtest/gtest.h>

namespace {

// The name becomes part of the test's name, for which GoogleTest accepts only letters, digits and
// underscores.
struct TitleCase {
    const char* name;
    AnsiString executablePath;
    // Compared byte for byte. Text is UTF-8, and bytes that do not form valid UTF-8 must come
    // through unchanged.
    AnsiString title;
};

class DefaultTitle : public testing::TestWithParam<TitleCase> {};

// The folder is dropped first, so the full stop in "/home/a.b/Prog" cuts nothing and the title is
// "Prog". Then the name ends at its first full stop: "my.app.v2" gives "my" and ".HIDDEN" gives
// nothing. The first code point stays as it is and the rest is lowered, so "PROJECT1.EXE" gives
// "Project1" while "unit_tests" keeps its small first letter. A leading byte order mark counts as
// the first code point, which is why the "ABC" after it becomes "abc".
TEST_P(DefaultTitle, IsTheFileNameUpToItsFirstFullStopWithLaterLettersInLowerCase)
{
    // A static call on a given path, so the rule is tested without regard to the program that runs
    // the test.
    EXPECT_EQ(TApplication::defaultTitle(GetParam().executablePath), GetParam().title);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    DefaultTitle, DefaultTitle,
    testing::Values(TitleCase{"installed_program", "/usr/bin/change-resolution", "change-resolution"},
                    TitleCase{"upper_case_with_extension", "PROJECT1.EXE", "Project1"},
                    TitleCase{"in_a_folder_with_extension", "C:/x/PROJECT1.EXE", "Project1"},
                    TitleCase{"several_full_stops", "my.app.v2", "my"},
                    TitleCase{"upper_case_without_extension", "ABC", "Abc"},
                    TitleCase{"mixed_case", "/opt/Tools/ReSize.sh", "Resize"},
                    TitleCase{"first_letter_kept_lower", "unit_tests", "unit_tests"},
                    TitleCase{"full_stops_in_the_folder", "/home/a.b/Prog", "Prog"},
                    TitleCase{"blank_in_the_folder", "/opt/My Tools/TOOL", "Tool"},
                    TitleCase{"first_letter_outside_ascii_kept", "\xC3\x84RGER", "\xC3\x84rger"},
                    TitleCase{"later_letters_outside_ascii_lowered", "/usr/bin/PR\xC3\x9C" "FER", "Pr\xC3\xBC" "fer"},
                    TitleCase{"greek", "\xCE\x91\xCE\x98\xCE\x97\xCE\x9D\xCE\x91",
                              "\xCE\x91\xCE\xB8\xCE\xB7\xCE\xBD\xCE\xB1"},
                    TitleCase{"cyrillic_before_the_extension", "\xD0\x9C\xD0\x98\xD0\xA0.BIN",
                              "\xD0\x9C\xD0\xB8\xD1\x80"},
                    TitleCase{"lower_case_first_letter_outside_ascii_kept", "\xC3\xA9T\xC3\x89", "\xC3\xA9t\xC3\xA9"},
                    TitleCase{"first_code_point_outside_the_basic_plane_kept_whole",
                              "\xF0\x90\x90\x80\xF0\x90\x90\x80X", "\xF0\x90\x90\x80\xF0\x90\x90\xA8x"},
                    TitleCase{"letters_without_a_lower_case_kept", "X\xE2\x84\xB5\xE2\x84\xB5", "X\xE2\x84\xB5\xE2\x84\xB5"},
                    TitleCase{"bytes_that_are_not_utf8_kept", "\xC4RGER\xFF", "\xC4rger\xFF"},
                    TitleCase{"leading_byte_order_mark_kept", "\xEF\xBB\xBF" "ABC", "\xEF\xBB\xBF" "abc"},
                    TitleCase{"leading_full_stop", "/bin/.HIDDEN", ""},
                    TitleCase{"folder_only", "/usr/bin/", ""},
                    TitleCase{"empty", "", ""}),
    [](const testing::TestParamInfo<TitleCase>& info) { return info.param.name; });
// clang-format on

TEST(ApplicationTitle, IsTheDefaultTitleOfTheRunningExecutable)
{
    // The expected text is the name of the running test executable, so this test depends on which
    // program it is built into and fails if that program is renamed.
    EXPECT_EQ(Application->Title(), "forms_core_tests");
}

} // namespace
