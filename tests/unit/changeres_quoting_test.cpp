// What changeres' messages show of a text that came from outside: every byte a
// terminal could act on as an escape, readable text as it is.
#include "cli/Messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks changeres::quoted on one text at a time, each case naming its input and what must stand
// between the quotes. Valid UTF-8 passes unchanged, apart from control characters, quotes and
// backslashes. Of a malformed sequence every byte is shown as \x and two upper-case hex digits.
struct QuotingCase {
    const char* what;
    std::string text;
    std::string shown; // between the quotes
};

// googletest finds this by its name and prints the case's label in failure messages instead of the
// struct's raw bytes.
void PrintTo(const QuotingCase& c, std::ostream* os)
{
    *os << c.what;
}

class ChangeresQuoting : public testing::TestWithParam<QuotingCase> {};

TEST_P(ChangeresQuoting, EscapesWhatATerminalActsOnAndKeepsReadableText)
{
    const QuotingCase& c = GetParam();
    // The outer quotes are added here, so the cases leave them out. A broken sequence must not
    // swallow what follows it: in E2 82 and a quote, both bytes are escaped and the quote still
    // gets its backslash, so it cannot seem to end the text.
    EXPECT_EQ(changeres::quoted(c.text), "\"" + c.shown + "\"");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ChangeresQuoting, ChangeresQuoting,
    testing::Values(
        QuotingCase{"plain", "1024x768, 32 Bits, 60 Hz", "1024x768, 32 Bits, 60 Hz"},
        QuotingCase{"quote_and_backslash", "a\"b\\c", "a\\\"b\\\\c"},
        QuotingCase{"c0_and_del", std::string("\x00\x1b[2J\n\x7f", 7), "\\x00\\x1B[2J\\x0A\\x7F"},
        QuotingCase{"c1_bytes", "\x80\x9b" "31m\x9d", "\\x80\\x9B31m\\x9D"},
        QuotingCase{"c1_in_utf8", "\xc2\x9b" "31m\xc2\x85", "\\xC2\\x9B31m\\xC2\\x85"},
        QuotingCase{"byte_ff_and_fe", "\xff\xfe", "\\xFF\\xFE"},
        QuotingCase{"latin1_bytes_that_are_not_utf8", "caf\xe9", "caf\\xE9"},
        QuotingCase{"utf8_two_three_four_bytes", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x96\xa5",
                    "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x96\xa5"},
        QuotingCase{"first_beyond_c1", "\xc2\xa0", "\xc2\xa0"},
        QuotingCase{"overlong_slash", "\xc0\xaf", "\\xC0\\xAF"},
        QuotingCase{"overlong_three_bytes", "\xe0\x80\xaf", "\\xE0\\x80\\xAF"},
        QuotingCase{"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        QuotingCase{"beyond_unicode", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        QuotingCase{"cut_short_before_a_quote", "\xe2\x82\"", "\\xE2\\x82\\\""},
        QuotingCase{"cut_short_at_the_end", "x\xf0\x9f\x96", "x\\xF0\\x9F\\x96"},
        QuotingCase{"stray_continuation", "\xa9", "\\xA9"}),
    [](const testing::TestParamInfo<QuotingCase>& info) { return std::string(info.param.what); });
// clang-format on

} // namespace
