// The application's default title, made from its executable's name.
#include "platform/forms/TApplication.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of paths through TApplication::DefaultTitle, which takes what follows the last
// slash, cuts it at the first full stop and puts the letters after the first in lower case; a last
// test reads the title of the running application.
struct TitleCase {
    const char* name;
    AnsiString executablePath;
    AnsiString title;
};

class DefaultTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(DefaultTitle, IsTheFileNameUpToItsFirstFullStopWithLaterLettersInLowerCase)
{
    EXPECT_EQ(TApplication::DefaultTitle(GetParam().executablePath), GetParam().title);
}

// For example, /opt/Tools/ReSize.sh becomes ReSize.sh, then ReSize, then Resize. The first
// character is never raised, and bytes outside ASCII stay as they are. Nothing is left of a name
// that starts with a full stop or of a path that ends in a slash.
INSTANTIATE_TEST_SUITE_P(
    Executables, DefaultTitle,
    testing::Values(TitleCase{"installed_program", "/usr/bin/change-resolution", "change-resolution"},
                    TitleCase{"upper_case_with_extension", "PROJECT1.EXE", "Project1"},
                    TitleCase{"in_a_folder_with_extension", "C:/x/PROJECT1.EXE", "Project1"},
                    TitleCase{"several_full_stops", "my.app.v2", "my"},
                    TitleCase{"upper_case_without_extension", "ABC", "Abc"},
                    TitleCase{"mixed_case", "/opt/Tools/ReSize.sh", "Resize"},
                    TitleCase{"first_letter_kept_lower", "unit_tests", "unit_tests"},
                    TitleCase{"full_stops_in_the_folder", "/home/a.b/Prog", "Prog"},
                    TitleCase{"blank_in_the_folder", "/opt/My Tools/TOOL", "Tool"},
                    TitleCase{"non_ascii_bytes_kept", "\xC3\x84RGER", "\xC3\x84rger"},
                    TitleCase{"leading_full_stop", "/bin/.HIDDEN", ""},
                    TitleCase{"folder_only", "/usr/bin/", ""},
                    TitleCase{"empty", "", ""}),
    [](const testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

TEST(ApplicationTitle, IsTheDefaultTitleOfTheRunningExecutable)
{
    // Holds only while the test executable is called unit_tests.
    EXPECT_EQ(Application->Title(), "unit_tests");
}

} // namespace
