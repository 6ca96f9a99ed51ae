// The default output, the records of an output's modes and what a set may ask,
// the same for KWin's and wlroots' protocols, over hand-built states: layouts
// the test compositors do not show (a disabled output first, a primary output
// that is off, modes a record cannot hold).
#include "platform/display/wayland/WaylandOutputRules.h"

#include "tests/unit/wayland/HandBuiltOutputs.h"

#include <gtest/gtest.h>

#include <limits>

using namespace display;
using namespace display::wayland;
using wayland_tests::Output;
using wayland_tests::ThreeOutputs;

namespace {

// Exercises the rules that pick a default output, find an output by name, turn its modes into
// records and decide whether a mode may be set. Each test builds a state, either with ThreeOutputs
// or output by output, and compares what the rules return with written-out expectations. Places in
// the lists count from 0 while output and mode ids count from 1, and the tests hold both
// numberings fixed. The tests share no state, so their order does not matter.
TEST(WaylandOutputRules, TheDefaultOutputIsThePrimaryOneWhenEnabledElseTheFirstEnabled)
{
    struct Case {
        const char* what;
        std::optional<std::string> primary;
        std::optional<std::size_t> expected;
    };
    // ThreeOutputs has its disabled output at place 0, so the fallback answer is 1 and a rule that
    // merely took the first output would fail. Only the DP-2 row moves the answer to 2, because
    // that name matches fully and its output is on.
    const Case cases[] = {
        {"no primary told (wlroots tells none)", std::nullopt, 1},
        {"the second enabled one primary", "DP-2", 2},
        {"the primary one off", "eDP-1", 1},
        {"a primary name no output has", "HDMI-1", 1},
        {"a primary name that only starts an output's", "DP", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaylandOutputState state = ThreeOutputs();
        state.primary = c.primary;
        EXPECT_EQ(DefaultOutput(state), c.expected);
    }
    SCOPED_TRACE("none enabled");
    // The primary name matches here, but its output is off and there is no enabled one to fall
    // back on. The answer must be empty, not place 0.
    WaylandOutputState off;
    off.outputs.push_back(Output("DP-1", false, {{800, 600, 60000, false}}, std::nullopt));
    off.primary = "DP-1";
    EXPECT_EQ(DefaultOutput(off), std::nullopt);
    EXPECT_EQ(DefaultOutput(WaylandOutputState{}), std::nullopt);
}

TEST(WaylandOutputRules, WithNoPrimaryTheDefaultOutputIsTheFirstEnabledOne)
{
    struct Case {
        const char* what;
        std::vector<bool> enabled;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"the first of two enabled", {true, true}, 0},
        {"a disabled output first", {false, true}, 1},
        {"none enabled", {false, false}, std::nullopt},
        {"no outputs", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaylandOutputState state;
        // All outputs carry the same name, so only the order and the enabled flag can decide the
        // result.
        for (bool enabled : c.enabled)
            state.outputs.push_back(Output("HEAD", enabled, {{800, 600, 60000, false}}, 0));
        EXPECT_EQ(DefaultOutput(state), c.expected);
    }
}

TEST(WaylandOutputRules, OutputsAreFoundByTheirWholeName)
{
    const WaylandOutputState state = ThreeOutputs();
    EXPECT_EQ(OutputNamed(state, "DP-2"), 2u);
    // One name is shorter and one longer than DP-2, so a prefix comparison in either direction
    // would be caught.
    EXPECT_EQ(OutputNamed(state, "DP"), std::nullopt);
    EXPECT_EQ(OutputNamed(state, "DP-22"), std::nullopt);
    // An output's id is its place plus one: place 2 has id 3.
    EXPECT_EQ(OutputId(2), 3u);
}

TEST(WaylandOutputRules, RecordsKeepTheCompositorsOrderAndExactRate)
{
    const OutputModes output = RecordModesOf(ThreeOutputs().outputs[1]);
    // An assertion that ends the test, since modes[2] is read below and a shorter list would be
    // read past its end.
    ASSERT_EQ(output.modes.size(), 3u);
    EXPECT_EQ(output.bitsPerPixel, 32u);
    EXPECT_TRUE(output.idsArePlaces);
    EXPECT_EQ(output.inForce, 0u);
    // 59.94 Hz rounds to the same 60 Hz as the first: two equal lines, the
    // exact rate and the mode's own place kept apart.
    const RecordMode& equalLabel = output.modes[2];
    EXPECT_EQ(equalLabel.id, 3u);
    EXPECT_EQ(equalLabel.width, 1024u);
    EXPECT_EQ(equalLabel.hertz, 60u);
    EXPECT_EQ(equalLabel.milliHz, 59940u);
    EXPECT_EQ(output.modes[0].hertz, 60u);
    EXPECT_EQ(output.modes[0].milliHz, 60000u);
    // ModePlace undoes the id numbering: id 3 is place 2 in the compositor's list.
    EXPECT_EQ(ModePlace(equalLabel), 2u);
}

TEST(WaylandOutputRules, RatesRoundToTheNearestHertz)
{
    struct Case {
        const char* what;
        std::int32_t milliHz;
        DWORD hertz;
    };
    // 74499 lies nearer to 74000 and gives 74, while 74500 is exactly halfway and gives 75. The
    // largest rate, 2147483.647 Hz, rounds up to 2147484; adding 500 to it in 32-bit signed
    // arithmetic would overflow.
    const Case cases[] = {
        {"just under a half", 74499, 74},
        {"a half rounds up", 74500, 75},
        {"just under a half at 60", 59499, 59},
        {"a half rounds up at 60", 59500, 60},
        {"NTSC", 59940, 60},
        {"no rate told", 0, 0},
        {"the largest rate", std::numeric_limits<std::int32_t>::max(), 2147484},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OutputModes output = RecordModesOf(Output("DP-1", true, {{800, 600, c.milliHz, false}}, 0));
        ASSERT_EQ(output.modes.size(), 1u);
        EXPECT_EQ(output.modes[0].hertz, c.hertz);
        EXPECT_EQ(output.modes[0].milliHz, static_cast<DWORD>(c.milliHz));
    }
}

TEST(WaylandOutputRules, ModesARecordCannotHoldAreLeftOutAndTheRestKeepTheirPlaces)
{
    // The first three modes fail on width 0, height -1 and rate -5 in turn. The last one is in
    // force, at place 3.
    const WaylandOutput output =
        Output("DP-1", true,
               {{0, 600, 60000, false}, {800, -1, 60000, false}, {800, 600, -5, false}, {1024, 768, 60000, false}}, 3);
    const OutputModes record = RecordModesOf(output);
    ASSERT_EQ(record.modes.size(), 1u);
    EXPECT_EQ(record.modes[0].id, 4u);
    EXPECT_EQ(record.modes[0].width, 1024u);
    EXPECT_EQ(ModePlace(record.modes[0]), 3u);
    // inForce indexes the kept records, so it is 0 here, although the same mode keeps id 4 and
    // place 3 in the compositor's list.
    EXPECT_EQ(record.inForce, 0u);
}

TEST(WaylandOutputRules, ADisabledOutputShowsNoModeInForce)
{
    const OutputModes record = RecordModesOf(ThreeOutputs().outputs[0]);
    // The modes of a disabled output are still listed; only the mark for the one in force is
    // absent.
    EXPECT_EQ(record.modes.size(), 1u);
    EXPECT_EQ(record.inForce, std::nullopt);
}

TEST(WaylandOutputRules, AModeCanBeSetOnlyOnAnEnabledOutputThatListsIt)
{
    const WaylandOutputState state = ThreeOutputs();
    struct Case {
        const char* what;
        std::size_t output;
        std::size_t mode;
        bool expected;
    };
    // Output 1 lists three modes and the state has three outputs, so 3 is the first place past
    // either list. Setting the mode already in force is allowed.
    const Case cases[] = {
        {"the equal-label mode", 1, 2, true},  {"the mode in force", 1, 0, true},
        {"the other output", 2, 0, true},      {"a disabled output", 0, 0, false},
        {"a mode past the list", 1, 3, false}, {"an output past the list", 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CanSetMode(state, c.output, c.mode), c.expected);
    }
}

} // namespace
