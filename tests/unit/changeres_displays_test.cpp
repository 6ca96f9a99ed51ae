// changeres for more than one display, over an in-memory display that lists
// displays of its own: the displays command, --display, and --json.
#include "ChangeresFixture.h"

#include "cli/Json.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using display::DisplayDevice;
using Kind = MemoryDisplay::Call::Kind;

// Runs whole changeres command lines against the in-memory display and compares exit status,
// output and error text. SetUp gives that display three entries, and single tests replace the
// list, the modes or the mode in force before they run a command. What a command asked of the
// display is then read back from the recorded calls, which pile up within a test until they are
// cleared. The JsonStrings cases at the end need no display: they check the string escaping on its
// own.
const std::string kLabel1024 = "1024x768, 32 Bits, 60 Hz";
// One object without a line end, so that it can stand alone or inside a display's entry. Key order
// and blanks matter, since the output is compared as text.
const std::string kMode1024Json =
    R"({"label": "1024x768, 32 Bits, 60 Hz", "width": 1024, "height": 768, "bitsPerPel": 32, "frequency": 60})";

class ChangeresDisplays : public ChangeresCommand {
protected:
    void SetUp() override
    {
        // The entries cover the default display, a connected one that is not the default and a
        // disconnected one. UNPLUGGED, the longest name, sets the width of the name column.
        memory_.setDisplays(std::vector<DisplayDevice>{{.name = "MAIN", .connected = true, .isDefault = true},
                                                       {.name = "SIDE-2", .connected = true, .isDefault = false},
                                                       {.name = "UNPLUGGED", .connected = false, .isDefault = false}});
    }

    // The device names the display was asked about, in order; "" for none.
    std::vector<std::string> namesAsked() const
    {
        std::vector<std::string> names;
        for (const MemoryDisplay::Call& call : memory_.calls())
            if (call.kind == Kind::Enumerate)
                names.push_back(call.deviceName.value_or(""));
        return names;
    }

    // Looks only at the kind of call and not at its flags or its result, so even a refused attempt
    // counts as a change.
    bool changed() const
    {
        const auto& calls = memory_.calls();
        return std::any_of(calls.begin(), calls.end(), [](const auto& call) { return call.kind == Kind::Change; });
    }
};

TEST_F(ChangeresDisplays, DisplaysListsEachDisplayWithTheDefaultMarked)
{
    const Result run = Changeres({"displays"});

    EXPECT_EQ(run.status, ChangeresDone);
    // Names are padded to the longest, here 9 characters, and the connection state to the 12 of
    // "disconnected"; two blanks follow each column.
    EXPECT_EQ(run.err, "");
    // The in-memory display offers the same mode in force on every display.
    EXPECT_EQ(run.out, "* MAIN       connected     " + kLabel1024 +
                           "\n"
                           "  SIDE-2     connected     " +
                           kLabel1024 +
                           "\n"
                           "  UNPLUGGED  disconnected  " +
                           kLabel1024 + "\n");
}

TEST_F(ChangeresDisplays, DisplaysShowsADisplayWithNoModeInForceAsOff)
{
    // A display without a mode in force keeps its line and its connection state; only the label
    // gives way to "off".
    memory_.setModeInForce(std::nullopt);

    const Result run = Changeres({"displays"});

    EXPECT_EQ(run.out, "* MAIN       connected     off\n"
                       "  SIDE-2     connected     off\n"
                       "  UNPLUGGED  disconnected  off\n");
}

TEST_F(ChangeresDisplays, DisplaysShowsEachNameEscapedInItsColumn)
{
    // Some literals are split after a hex escape, because in "\x07DP-1" the D would be read as one
    // more hex digit. Backslashes stay single here, whereas the quoted texts of the messages
    // double them.
    struct Case {
        const char* what;
        std::string name;
        std::string shown;
    };
    // clang-format off
    const Case cases[] = {
        {"a title escape",  "\x1b]0;owned\x07" "DP-1", "\\x1B]0;owned\\x07DP-1"},
        {"a newline",       "DP-1\nHDMI-2",          "DP-1\\x0AHDMI-2"},
        {"a C1 control",    "\xc2\x9b" "31mDP-1",   "\\xC2\\x9B31mDP-1"},
        {"not UTF-8",       "DP-\xff",               "DP-\\xFF"},
        {"a backslash",     "\\\\.\\DISPLAY1",      "\\\\.\\DISPLAY1"},
        {"UTF-8 text",      "\xc3\xa9" "cran",        "\xc3\xa9" "cran"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memory_.setDisplays(std::vector<DisplayDevice>{{.name = c.name, .connected = true, .isDefault = true},
                                                       {.name = "SIDE-2", .connected = false, .isDefault = false}});
        // The column is as wide as the escaped name and not the raw one. "DP-1\nHDMI-2" has 11
        // bytes but is shown in 14, so SIDE-2 gets 8 blanks of padding.
        const std::size_t width = std::max(c.shown.size(), std::string("SIDE-2").size());
        const Result run = Changeres({"displays"});
        EXPECT_EQ(run.status, ChangeresDone);
        EXPECT_EQ(run.out, "* " + c.shown + std::string(width - c.shown.size(), ' ') + "  connected     " + kLabel1024 +
                               "\n  SIDE-2" + std::string(width - 6, ' ') + "  disconnected  " + kLabel1024 + "\n");
    }
}

TEST_F(ChangeresDisplays, DisplaysAsJson)
{
    // The quotes in the second name must come out escaped, or they would end the JSON string
    // early.
    memory_.setDisplays(std::vector<DisplayDevice>{{.name = "MAIN", .connected = true, .isDefault = true},
                                                   {.name = "Say \"hi\"", .connected = false, .isDefault = false}});

    const Result run = Changeres({"displays", "--json"});

    EXPECT_EQ(run.status, ChangeresDone);
    EXPECT_EQ(run.out, "[\n  {\"name\": \"MAIN\", \"connected\": true, \"default\": true, \"mode\": " + kMode1024Json +
                           "},\n  {\"name\": \"Say \\\"hi\\\"\", \"connected\": false, \"default\": false, \"mode\": " +
                           kMode1024Json + "}\n]\n");
}

TEST_F(ChangeresDisplays, WithoutAListOfItsOwnABackendListsTheDefaultDisplayAlone)
{
    // With nullopt the backend has no list of its own, and the command falls back on the default
    // display, which calls itself MEMORY.
    memory_.setDisplays(std::nullopt);

    EXPECT_EQ(Changeres({"displays"}).out, "* MEMORY  connected     " + kLabel1024 + "\n");
    memory_.setModeInForce(std::nullopt);
    EXPECT_EQ(Changeres({"displays", "--json"}).out, "[]\n") << "no mode in force, no default display to name";
}

TEST_F(ChangeresDisplays, ListCurrentAndSetAskTheNamedDisplay)
{
    // Covers the option with its value as a separate argument and joined by "=", and for set both
    // before and after the label.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"list", "--display", "SIDE-2"},
                                                      {"current", "--display=SIDE-2"},
                                                      {"set", "--display", "SIDE-2", "--test", kLabel1024},
                                                      {"set", kLabel1024, "--display", "SIDE-2"}}) {
        SCOPED_TRACE(arguments.front());
        // The recorder is shared by the whole loop; without this, the names asked for by an
        // earlier command would be checked again.
        memory_.clearCalls();

        const Result run = Changeres(arguments);

        EXPECT_EQ(run.status, ChangeresDone) << run.err;
        const std::vector<std::string> names = namesAsked();
        // all_of is true for an empty list, so a command that asked nothing would pass the next
        // check without this one.
        ASSERT_FALSE(names.empty());
        EXPECT_TRUE(std::all_of(names.begin(), names.end(), [](const std::string& name) { return name == "SIDE-2"; }));
    }
}

TEST_F(ChangeresDisplays, ADisplayOfNoSuchNameIsRefusedBeforeAnyChange)
{
    // For set the label is one that MAIN offers, so the refusal can come only from the display's
    // name.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"list", "--display", "NOPE"},
                                                      {"current", "--display", "NOPE"},
                                                      {"set", "--display", "NOPE", kLabel1024}}) {
        SCOPED_TRACE(arguments.front());
        memory_.clearCalls();

        const Result run = Changeres(arguments);

        EXPECT_EQ(run.status, ChangeresUsage);
        EXPECT_EQ(run.out, "");
        ExpectOneProblemLine(run);
        EXPECT_NE(run.err.find("no display is named \"NOPE\""), std::string::npos) << run.err;
        // The name is checked first, so a mistyped one cannot end in a change to the default
        // display.
        EXPECT_FALSE(changed());
    }
}

TEST_F(ChangeresDisplays, AfterTheEndOfTheOptionsDisplayIsALabel)
{
    // After "--" the word is taken as a label. No mode has that label, so the status is
    // ChangeresNoSuchMode and not the usage error of an option without its value.
    const Result run = Changeres({"set", "--", "--display"});

    EXPECT_EQ(run.status, ChangeresNoSuchMode);
    EXPECT_NE(run.err.find("\"--display\""), std::string::npos) << run.err;
}

TEST_F(ChangeresDisplays, CurrentAndListAsJson)
{
    EXPECT_EQ(Changeres({"current", "--json"}).out, kMode1024Json + "\n");

    // Only the entry of the mode in force, 1024x768, has "current" set to true.
    memory_.setModes({m640, m1024});
    const Result list = Changeres({"list", "--json", "--display", "MAIN"});

    EXPECT_EQ(list.status, ChangeresDone);
    EXPECT_EQ(list.out, "[\n"
                        R"(  {"label": "640x480, 32 Bits, 60 Hz", "width": 640, "height": 480, "bitsPerPel": 32, )"
                        R"("frequency": 60, "current": false},)"
                        "\n"
                        R"(  {"label": "1024x768, 32 Bits, 60 Hz", "width": 1024, "height": 768, "bitsPerPel": 32, )"
                        R"("frequency": 60, "current": true})"
                        "\n]\n");
    // A display always shows some mode: one that lists none did not answer,
    // and a script is told so rather than handed an empty list.
    memory_.setModes({});
    // Standard output stays empty on failure, without even "[]", so a script cannot mistake the
    // failure for a result.
    const Result none = Changeres({"list", "--json"});
    EXPECT_EQ(none.status, ChangeresFailed);
    EXPECT_EQ(none.out, "");
}

// The json field holds the complete expected result, with the enclosing quotes.
struct JsonCase {
    const char* what;
    std::string text;
    std::string json;
};

// Each case becomes a test named after its what field, so those names must be unique and made of
// letters, digits and underscores.
class JsonStrings : public testing::TestWithParam<JsonCase> {};

TEST_P(JsonStrings, AreQuotedEscapedAndUtf8)
{
    // A pure function of its input, so the cases can run in any order.
    EXPECT_EQ(changeres::JsonString(GetParam().text), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(JsonStrings, JsonStrings,
                         testing::Values(JsonCase{"plain", "DP-1", "\"DP-1\""}, JsonCase{"empty", "", "\"\""},
                                         JsonCase{"quote_and_backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
                                         JsonCase{"control_characters", std::string("\n\t\x1b\x7f\0", 5),
                                                  "\"\\u000a\\u0009\\u001b\\u007f\\u0000\""},
                                         JsonCase{"c1_controls",
                                                  "\xc2\x80\xc2\x9b"
                                                  "31m\xc2\x9f\xc2\xa0",
                                                  "\"\\u0080\\u009b31m\\u009f\xc2\xa0\""},
                                         JsonCase{"utf8_kept", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x96\xa5",
                                                  "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x96\xa5\""},
                                         JsonCase{"stray_byte",
                                                  "a\xff"
                                                  "b",
                                                  "\"a\\ufffdb\""},
                                         JsonCase{"cut_short_sequence", "\xe2\x82", "\"\\ufffd\\ufffd\""},
                                         JsonCase{"overlong_form", "\xc0\x80", "\"\\ufffd\\ufffd\""},
                                         JsonCase{"surrogate", "\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
                                         JsonCase{"beyond_unicode", "\xf4\x90\x80\x80",
                                                  "\"\\ufffd\\ufffd\\ufffd\\ufffd\""}),
                         [](const testing::TestParamInfo<JsonCase>& info) { return info.param.what; });

} // namespace
