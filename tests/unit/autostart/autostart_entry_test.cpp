// The autostart entry's text: it runs the companion's restore command, and
// names the companion as its TryExec so that a desktop skips an entry whose
// program is gone.
#include "platform/display/autostart/AutostartEntry.h"
#include "platform/display/autostart/DesktopEntryValue.h"

#include "DesktopEntryReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace display::autostart;
using namespace autostart_tests;

namespace {

// Follows a program path into the entry's text and back: StringValue escapes it as a value,
// AutostartEntryText builds the whole entry, and the reader helpers decode TryExec and Exec, which
// must both give the path again. A path that cannot be written gets no value and no entry.
const StoredMode kMode{"DUMMY0", 1024, 768, 59940};

TEST(AutostartEntry, TryExecIsTheProgramAsAStringValue)
{
    // Only a leading blank is escaped, and only the first: two blanks become \s and a plain blank,
    // while a trailing one stays. Backslashes double; quotes, dollars and percent signs stay bare
    // here.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/usr/bin/changeres", "/usr/bin/changeres"},
        {"/opt/back\\slash/changeres", "/opt/back\\\\slash/changeres"},
        {"/trailing\\", "/trailing\\\\"},
        {"\\\\", "\\\\\\\\"},
        {" /lead/blank", "\\s/lead/blank"},
        {"  two", "\\s two"},
        {"/two words/ and a trailing blank ", "/two words/ and a trailing blank "},
        {"/$HOME/`id`/\"q\"/100%/a;b/changeres", "/$HOME/`id`/\"q\"/100%/a;b/changeres"},
        {"/é ü 画面/changeres", "/é ü 画面/changeres"},
    };
    for (const auto& [program, value] : cases) {
        EXPECT_EQ(StringValue(program), value) << program;
        const std::optional<std::string> text = AutostartEntryText(kMode, program);
        ASSERT_TRUE(text) << program;
        EXPECT_EQ(TryExecOf(*text), program);
        EXPECT_EQ(DecodeExec(ExecKey(*text)).front(), program);
    }
    // The NUL case passes its length, 9, because a string made from the bare literal would end at
    // the NUL and hold the valid path /nul.
    for (const std::string& program : {std::string("/line\nbreak"), std::string("/tab\there"), std::string("/cr\r"),
                                       std::string("/nul\0byte", 9), std::string("/bad \xff")}) {
        EXPECT_EQ(StringValue(program), std::nullopt) << testing::PrintToString(program);
        EXPECT_EQ(AutostartEntryText(kMode, program), std::nullopt) << testing::PrintToString(program);
    }
}

} // namespace
