// The configuration a set sends, over hand-built states: layouts the test
// compositor does not show (a disabled head first, turned and scaled heads).
// The rules it shares with KWin's backend are tested in ../wayland.
#include "platform/display/wlroots/WlrModeSetPlan.h"

#include "tests/unit/wayland/HandBuiltOutputs.h"

#include <gtest/gtest.h>

using namespace display;
using namespace display::wayland;
using namespace display::wlroots;

namespace {

// ThreeOutputs, the monitor at the right turned and scaled, a little lower.
WaylandOutputState ThreeHeads()
{
    WaylandOutputState state = wayland_tests::ThreeOutputs();
    WaylandOutput& right = state.outputs[2];
    right.x = 1024;
    right.y = 16;
    right.transform = 1;
    right.scale = 384;
    return state;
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
    WaylandOutputState state = ThreeHeads();
    state.outputs[2].currentMode.reset();
    const std::optional<std::vector<HeadSetting>> plan = PlanModeSet(state, 1, 1);
    ASSERT_TRUE(plan);
    EXPECT_TRUE((*plan)[2].enabled);
    EXPECT_EQ((*plan)[2].mode, std::nullopt);
}

TEST(WlrModeSetPlan, NoPlanForADisabledHeadOrAModeItDoesNotHave)
{
    const WaylandOutputState state = ThreeHeads();
    EXPECT_FALSE(PlanModeSet(state, 0, 0)) << "disabled head";
    EXPECT_FALSE(PlanModeSet(state, 1, 3)) << "no such mode";
    EXPECT_FALSE(PlanModeSet(state, 3, 0)) << "no such head";
}

} // namespace
