// The default output, the records of an output's modes and what a set asks,
// over hand-built states: layouts the test compositor does not show (a
// disabled output first, a primary output that is off, modes a record cannot
// hold).
#include "platform/display/kde/KdeModeSetPlan.h"

#include <gtest/gtest.h>

#include <limits>

using namespace display;
using namespace display::kde;

namespace {

// Builds compositor states by hand and checks how one output is chosen, how its modes become
// records and which mode a set asks for. ThreeOutputs supplies the common state, whose first
// output is disabled so that taking the first entry gives a wrong answer. Indices count from 0,
// while the ids in records count from 1, and several tests check that the two stay in step. The
// current mode is an index into the output's own modes, or empty.
KdeOutput Output(std::string name, bool enabled, std::vector<KdeMode> modes, std::optional<std::size_t> current)
{
    KdeOutput output;
    output.name = std::move(name);
    output.enabled = enabled;
    output.modes = std::move(modes);
    output.currentMode = current;
    return output;
}

// A laptop panel that is off, a monitor in force at 1024x768 at 60 Hz with an
// equal-label pair, a second one beside it.
KdeOutputState ThreeOutputs()
{
    KdeOutputState state;
    state.outputs.push_back(Output("eDP-1", false, {{1920, 1080, 60000, true}}, std::nullopt));
    state.outputs.push_back(
        Output("DP-1", true, {{1024, 768, 60000, true}, {800, 600, 60000, false}, {1024, 768, 59940, false}}, 0));
    state.outputs.push_back(Output("DP-2", true, {{1280, 1024, 75025, true}, {1024, 768, 60000, false}}, 1));
    return state;
}

// The primary name counts only if it matches an enabled output in full; otherwise the first
// enabled one is taken. eDP-1 is named but off, so the answer is index 1, and "DP" does not match
// DP-1 by its beginning.
TEST(KdeModeSetPlan, TheDefaultOutputIsThePrimaryOneWhenEnabledElseTheFirstEnabled)
{
    struct Case {
        const char* what;
        std::optional<std::string> primary;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"no primary told", std::nullopt, 1},
        {"the second enabled one primary", "DP-2", 2},
        {"the primary one off", "eDP-1", 1},
        {"a primary name no output has", "HDMI-1", 1},
        {"a primary name that only starts an output's", "DP", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KdeOutputState state = ThreeOutputs();
        state.primary = c.primary;
        EXPECT_EQ(DefaultOutput(state), c.expected);
    }
    SCOPED_TRACE("none enabled");
    KdeOutputState off;
    off.outputs.push_back(Output("DP-1", false, {{800, 600, 60000, false}}, std::nullopt));
    // The primary name matches here, but the output is off and there is no enabled one to fall
    // back on, so the result is empty.
    off.primary = "DP-1";
    EXPECT_EQ(DefaultOutput(off), std::nullopt);
    EXPECT_EQ(DefaultOutput(KdeOutputState{}), std::nullopt);
}

// DP-2 must not be found by a shorter name that it starts with, nor by a longer one that starts
// with it.
TEST(KdeModeSetPlan, OutputsAreFoundByTheirWholeName)
{
    const KdeOutputState state = ThreeOutputs();
    EXPECT_EQ(OutputNamed(state, "DP-2"), 2u);
    EXPECT_EQ(OutputNamed(state, "DP"), std::nullopt);
    EXPECT_EQ(OutputNamed(state, "DP-22"), std::nullopt);
    // The id is the index plus 1.
    EXPECT_EQ(OutputId(2), 3u);
}

TEST(KdeModeSetPlan, RecordsKeepTheCompositorsOrderAndExactRate)
{
    const OutputModes output = RecordModesOf(ThreeOutputs().outputs[1]);
    ASSERT_EQ(output.modes.size(), 3u);
    EXPECT_EQ(output.bitsPerPixel, 32u);
    EXPECT_TRUE(output.idsArePlaces);
    // inForce is an index into the records, not an id.
    EXPECT_EQ(output.inForce, 0u);
    // 59.94 Hz rounds to the same 60 Hz as the first: two equal lines, the
    // exact rate and the mode's own place kept apart.
    const RecordMode& equalLabel = output.modes[2];
    EXPECT_EQ(equalLabel.id, 3u);
    EXPECT_EQ(equalLabel.hertz, 60u);
    EXPECT_EQ(equalLabel.milliHz, 59940u);
    EXPECT_EQ(output.modes[0].hertz, 60u);
    EXPECT_EQ(output.modes[0].milliHz, 60000u);
    // ModePlace undoes the shift: id 3 leads back to index 2 of the output's modes.
    EXPECT_EQ(ModePlace(equalLabel), 2u);
}

// Whole hertz come from rounding integer millihertz, so 74499 gives 74 and 74500 gives 75. Adding
// 500 to the largest 32-bit value before dividing would overflow a signed 32-bit sum; the right
// answer there is 2147484.
TEST(KdeModeSetPlan, RatesRoundToTheNearestHertz)
{
    struct Case {
        const char* what;
        std::int32_t milliHz;
        DWORD hertz;
    };
    const Case cases[] = {
        {"just under a half", 74499, 74},
        {"a half rounds up", 74500, 75},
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

// A width of 0, a height of -1 and a rate of -5 each rule a mode out. The survivor stands at index
// 3 and keeps id 4, so a set made from the record still reaches the right mode. inForce becomes 0,
// because it counts among the records that are left and not among the output's modes.
TEST(KdeModeSetPlan, ModesARecordCannotHoldAreLeftOutAndTheRestKeepTheirPlaces)
{
    const KdeOutput output =
        Output("DP-1", true,
               {{0, 600, 60000, false}, {800, -1, 60000, false}, {800, 600, -5, false}, {1024, 768, 60000, false}}, 3);
    const OutputModes record = RecordModesOf(output);
    ASSERT_EQ(record.modes.size(), 1u);
    EXPECT_EQ(record.modes[0].id, 4u);
    EXPECT_EQ(record.inForce, 0u);
}

// The modes of a disabled output can still be listed; just the mode in force is empty.
TEST(KdeModeSetPlan, ADisabledOutputShowsNoModeInForce)
{
    const OutputModes record = RecordModesOf(ThreeOutputs().outputs[0]);
    EXPECT_EQ(record.modes.size(), 1u);
    EXPECT_EQ(record.inForce, std::nullopt);
}

// The plan is a single pair of output and mode, so the other outputs are not mentioned. The mode
// in force may be asked for again and still gives a plan. Index 3 is one past the end both for the
// three outputs and for the three modes of DP-1, and a disabled output is turned down even though
// mode 0 exists.
TEST(KdeModeSetPlan, ASetAsksOneOutputForOneOfItsModesAndNothingElse)
{
    const KdeOutputState state = ThreeOutputs();
    struct Case {
        const char* what;
        std::size_t output;
        std::size_t mode;
        std::optional<ModeSetting> expected;
    };
    const Case cases[] = {
        {"the equal-label mode", 1, 2, ModeSetting{1, 2}}, {"the mode in force", 1, 0, ModeSetting{1, 0}},
        {"the other output", 2, 0, ModeSetting{2, 0}},     {"a disabled output", 0, 0, std::nullopt},
        {"a mode past the list", 1, 3, std::nullopt},      {"an output past the list", 3, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlanModeSet(state, c.output, c.mode), c.expected);
    }
}

} // namespace
