// The text an error box shows for an exception's message.
#include "platform/forms/TApplication.h"

#include <gtest/gtest.h>

namespace {

struct ErrorTextCase {
    const char* name;
    // May hold any bytes. The rule looks at the last byte, whatever encoding the text has.
    AnsiString message;
    AnsiString shown;
};

class ErrorText : public testing::TestWithParam<ErrorTextCase> {};

// The full stop is byte 46. A comma (44) and a hyphen (45) lie below it and get nothing, while a
// slash (47) gets one, so "Path/" becomes "Path/." and "Done." stays. The byte has to be compared
// as unsigned: \xDF is 223, but as a signed char it would be negative and the full stop would be
// left out. An empty message has no last byte and stays empty.
TEST_P(ErrorText, AddsAFullStopOnlyAfterALastByteAboveTheFullStop)
{
    // The same rule is seen at work in the error box, where "Unable to insert a line" is shown
    // with a full stop.
    EXPECT_EQ(TApplication::errorText(GetParam().message), GetParam().shown);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ErrorText, ErrorText,
    testing::Values(ErrorTextCase{"letter", "Unable to insert a line", "Unable to insert a line."},
                    ErrorTextCase{"digit", "Error 42", "Error 42."},
                    ErrorTextCase{"full_stop", "Done.", "Done."},
                    ErrorTextCase{"exclamation_mark", "Stop!", "Stop!"},
                    ErrorTextCase{"closing_parenthesis", "Failed (see log)", "Failed (see log)"},
                    ErrorTextCase{"blank", "Trailing blank ", "Trailing blank "},
                    ErrorTextCase{"comma_just_below", "Comma,", "Comma,"},
                    ErrorTextCase{"hyphen_just_below", "Hyphen-", "Hyphen-"},
                    ErrorTextCase{"slash_just_above", "Path/", "Path/."},
                    ErrorTextCase{"byte_above_127", "Gr\xFC\xDF", "Gr\xFC\xDF."},
                    ErrorTextCase{"utf8_sequence", "Caf\xC3\xA9", "Caf\xC3\xA9."},
                    ErrorTextCase{"only_a_full_stop", ".", "."},
                    ErrorTextCase{"empty", "", ""}),
    [](const testing::TestParamInfo<ErrorTextCase>& info) { return info.param.name; });
// clang-format on

} // namespace
