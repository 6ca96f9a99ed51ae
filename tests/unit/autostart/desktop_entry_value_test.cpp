// Output names come from outside, so an argument written into an entry must
// come back intact and never change what is run.
#include "platform/display/autostart/DesktopEntryValue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace display::autostart;

namespace {

TEST(DesktopEntryValue, QuotesEveryArgumentAsTheDesktopEntryRulesAsk)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"DUMMY0", R"("DUMMY0")"},
        {"two words", R"("two words")"},
        {"a\"b", R"("a\\"b")"},
        {"$HOME", R"("\\$HOME")"},
        {"`id`", R"("\\`id\\`")"},
        {"a\\b", R"("a\\\\b")"},
        {"100%", R"("100%%")"},
        {"a;b", R"("a;b")"},
        {"", R"("")"},
    };
    for (const auto& [argument, quoted] : cases)
        EXPECT_EQ(QuoteExecArgument(argument), quoted) << argument;
}

} // namespace
