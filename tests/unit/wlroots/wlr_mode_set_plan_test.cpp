// The default head, the records of a head's modes and the configuration a set
// sends, over hand-built states: layouts the test compositor does not show
// (a disabled head first, turned and scaled heads, modes a record cannot hold).
#include "platform/display/wlroots/WlrModeSetPlan.h"

#include <gtest/gtest.h>

#include <limits>

using namespace display;
using namespace display::wlroots;

namespace {

WlrHead Head(std::string name, bool enabled, std::vector<WlrMode> modes, std::optional<std::size_t> current)
{
    WlrHead head;
    head.name = std::move(name);
    head.enabled = enabled;
    head.modes = std::move(modes);
    head.currentMode = current;
    return head;
}

// A laptop panel that is off, a monitor in force at 1024x768 at 60 Hz beside
// a second one, turned and scaled, to its right.
WlrOutputState ThreeHeads()
{
    WlrOutputState state;
    state.heads.push_back(Head("eDP-1", false, {{1920, 1080, 60000, true}}, std::nullopt));
    state.heads.push_back(
        Head("DP-1", true, {{1024, 768, 60000, true}, {800, 600, 60000, false}, {1024, 768, 59940, false}}, 0));
    WlrHead right = Head("DP-2", true, {{1280, 1024, 75025, true}, {1024, 768, 60000, false}}, 1);
    right.x = 1024;
    right.y = 16;
    right.transform = 1;
    right.scale = 384;
    state.heads.push_back(right);
    return state;
}

TEST(WlrModeSetPlan, TheDefaultHeadIsTheFirstEnabledOne)
{
    struct Case {
        const char* what;
        std::vector<bool> enabled;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"the first of two enabled", {true, true}, 0},
        {"a disabled head first", {false, true}, 1},
        {"none enabled", {false, false}, std::nullopt},
        {"no heads", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WlrOutputState state;
        for (bool enabled : c.enabled)
            state.heads.push_back(Head("HEAD", enabled, {{800, 600, 60000, false}}, 0));
        EXPECT_EQ(DefaultHead(state), c.expected);
    }
}

TEST(WlrModeSetPlan, HeadsAreFoundByTheirWholeName)
{
    const WlrOutputState state = ThreeHeads();
    EXPECT_EQ(HeadNamed(state, "DP-2"), 2u);
    EXPECT_EQ(HeadNamed(state, "DP"), std::nullopt);
    EXPECT_EQ(HeadNamed(state, "DP-22"), std::nullopt);
}

TEST(WlrModeSetPlan, RecordsKeepTheCompositorsOrderAndExactRate)
{
    const OutputModes output = RecordModesOf(ThreeHeads().heads[1]);
    ASSERT_EQ(output.modes.size(), 3u);
    EXPECT_EQ(output.bitsPerPixel, 32u);
    EXPECT_TRUE(output.idsArePlaces);
    EXPECT_EQ(output.inForce, 0u);
    const RecordMode& equalLabel = output.modes[2];
    EXPECT_EQ(equalLabel.id, 3u);
    EXPECT_EQ(equalLabel.width, 1024u);
    EXPECT_EQ(equalLabel.hertz, 60u);
    EXPECT_EQ(equalLabel.milliHz, 59940u);
    EXPECT_EQ(output.modes[0].hertz, 60u);
}

TEST(WlrModeSetPlan, WholeHertzAreRoundedFromMillihertz)
{
    struct Case {
        const char* what;
        std::int32_t milliHz;
        DWORD hertz;
    };
    const Case cases[] = {
        {"just under a half rounds down", 59499, 59},
        {"a half rounds up", 59500, 60},
        {"no fixed rate", 0, 0},
        {"the largest rate", std::numeric_limits<std::int32_t>::max(), 2147484},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OutputModes output = RecordModesOf(Head("HEAD", true, {{800, 600, c.milliHz, false}}, 0));
        ASSERT_EQ(output.modes.size(), 1u);
        EXPECT_EQ(output.modes[0].hertz, c.hertz);
    }
}

TEST(WlrModeSetPlan, ModesARecordCannotHoldAreLeftOutAndTheRestKeepTheirPlaces)
{
    const WlrHead head =
        Head("HEAD", true,
             {{0, 600, 60000, false}, {800, -1, 60000, false}, {800, 600, -5, false}, {640, 480, 60000, false}}, 3);
    const OutputModes output = RecordModesOf(head);
    ASSERT_EQ(output.modes.size(), 1u);
    EXPECT_EQ(output.modes[0].width, 640u);
    EXPECT_EQ(ModePlace(output.modes[0]), 3u);
    EXPECT_EQ(output.inForce, 0u);
}

TEST(WlrModeSetPlan, ADisabledHeadShowsNoModeInForce)
{
    EXPECT_EQ(RecordModesOf(ThreeHeads().heads[0]).inForce, std::nullopt);
}

TEST(WlrModeSetPlan, OnlyTheSetHeadsModeChangesAndEveryOtherHeadIsSentAsItIs)
{
    const std::optional<std::vector<HeadSetting>> plan = PlanModeSet(ThreeHeads(), 1, 2);
    ASSERT_TRUE(plan);
    const std::vector<HeadSetting> expected = {
        {.head = 0, .enabled = false, .mode = std::nullopt},
        {.head = 1, .enabled = true, .mode = 2u, .x = 0, .y = 0, .transform = 0, .scale = 256},
        {.head = 2, .enabled = true, .mode = 1u, .x = 1024, .y = 16, .transform = 1, .scale = 384},
    };
    EXPECT_EQ(*plan, expected);
}

TEST(WlrModeSetPlan, AnotherHeadShowingAnUnlistedModeKeepsItByNamingNone)
{
    WlrOutputState state = ThreeHeads();
    state.heads[2].currentMode.reset();
    const std::optional<std::vector<HeadSetting>> plan = PlanModeSet(state, 1, 1);
    ASSERT_TRUE(plan);
    EXPECT_TRUE((*plan)[2].enabled);
    EXPECT_EQ((*plan)[2].mode, std::nullopt);
}

TEST(WlrModeSetPlan, NoPlanForADisabledHeadOrAModeItDoesNotHave)
{
    const WlrOutputState state = ThreeHeads();
    EXPECT_FALSE(PlanModeSet(state, 0, 0)) << "disabled head";
    EXPECT_FALSE(PlanModeSet(state, 1, 3)) << "no such mode";
    EXPECT_FALSE(PlanModeSet(state, 3, 0)) << "no such head";
}

} // namespace
