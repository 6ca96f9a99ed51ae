// The configuration a set hands the service, over hand-built states: layouts the
// test compositor does not show (stacked, turned and scaled monitors), and
// where the other monitors go when the changed one grows or shrinks.
#include "MutterStates.h"

#include "platform/display/gnome/MutterModeSetPlan.h"

#include <gtest/gtest.h>

#include <limits>

using namespace gnome_states;

namespace {

// Checks the configuration PlanModeSet builds when one monitor of a state changes its mode: the
// other lit monitors keep their settings and move only as far as the new size requires. Most tests
// take PanelAndMonitor, with a 1024x768 panel at the origin and a 1920x1080 monitor at x 1024,
// rearrange it and compare the plan. Placement reduces a plan to the Placed values that are
// compared. The last tests cover states and places for which there must be no plan.
constexpr ModeRef kPanel800x600{0, 1};
constexpr ModeRef kPanel1280x720{0, 0};
constexpr ModeRef kMonitor1280x1024{1, 1};

// Holds what a layout case compares. Transform and primary flag are not in it, so a test that
// cares about those checks them itself. The scale is compared exactly, which works because a plan
// carries over a listed value.
struct Placed {
    std::int32_t x;
    std::int32_t y;
    double scale;
    std::string modeId;
    bool operator==(const Placed&) const = default;
};

// GoogleTest prints values through this operator when a comparison fails; without it the message
// would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Placed& p)
{
    return out << p.modeId << "+" << p.x << "+" << p.y << " scale " << p.scale;
}

// Keeps the plan's order, so the expected lists also fix the order of the logical monitors. Only
// the first monitor of each is looked at; at(0) throws if a logical monitor has none.
std::vector<Placed> Placement(const MonitorsConfig& config)
{
    std::vector<Placed> placed;
    for (const LogicalMonitorConfig& logical : config.logicalMonitors)
        placed.push_back({logical.x, logical.y, logical.scale, logical.monitors.at(0).modeId});
    return placed;
}

TEST(MutterModeSetPlan, OnlyTheSetMonitorsModeChangesAndTheRestIsKept)
{
    MutterState state = PanelAndMonitor();
    // A transform other than 0 on the untouched monitor shows that it is carried over and not
    // reset.
    state.logicalMonitors[1].transform = 6;
    const std::optional<MonitorsConfig> config = PlanModeSet(state, {0, 2});
    ASSERT_TRUE(config);
    ASSERT_EQ(config->logicalMonitors.size(), 2u);
    const LogicalMonitorConfig& panel = config->logicalMonitors[0];
    const LogicalMonitorConfig& monitor = config->logicalMonitors[1];
    EXPECT_EQ(Placement(*config),
              (std::vector<Placed>{{0, 0, 1.0, "1024x768@59.940"}, {1024, 0, 1.0, "1920x1080@60.000"}}));
    EXPECT_TRUE(panel.primary);
    EXPECT_FALSE(monitor.primary);
    EXPECT_EQ(monitor.transform, 6u);
    ASSERT_EQ(panel.monitors.size(), 1u);
    EXPECT_EQ(panel.monitors[0].connector, "eDP-1");
    EXPECT_EQ(monitor.monitors[0].connector, "HDMI-1");
    EXPECT_EQ(config->layoutMode, std::nullopt) << "the service does not let a client choose it";
}

// A neighbour that begins where the changed monitor used to end is shifted by the difference in
// size. Shrinking from 1024 to 800 wide moves it by -224, from x 1024 to 800; growing to 1280
// moves it by 256. A neighbour to the left stays, as the changed monitor keeps its own origin.
TEST(MutterModeSetPlan, MonitorsBeyondTheChangedOneMoveToStayTouching)
{
    struct Case {
        const char* what;
        void (*arrange)(MutterState&);
        ModeRef mode;
        std::vector<Placed> expected;
    };
    const Case cases[] = {
        {"side by side, shrinking",
         [](MutterState&) {},
         kPanel800x600,
         {{0, 0, 1.0, "800x600@60.000"}, {800, 0, 1.0, "1920x1080@60.000"}}},
        {"side by side, growing",
         [](MutterState&) {},
         kPanel1280x720,
         {{0, 0, 1.0, "1280x720@75.000"}, {1280, 0, 1.0, "1920x1080@60.000"}}},
        {"the changed one on the right: the left one stays",
         [](MutterState&) {},
         kMonitor1280x1024,
         {{0, 0, 1.0, "1024x768@60.000"}, {1024, 0, 1.0, "1280x1024@74.758"}}},
        {"stacked",
         [](MutterState& s) { s.logicalMonitors[1] = Logical(0, 768, "HDMI-1"); },
         kPanel800x600,
         {{0, 0, 1.0, "800x600@60.000"}, {0, 600, 1.0, "1920x1080@60.000"}}},
        {"the changed one turned a quarter",
         [](MutterState& s) {
             // A quarter turn swaps width and height, so the 1024x768 panel takes 768 across and
             // its neighbour must start there to touch it. At 800x600 it takes 600, and the
             // neighbour follows to x 600.
             s.logicalMonitors[0].transform = 1;
             s.logicalMonitors[1].x = 768;
         },
         kPanel800x600,
         {{0, 0, 1.0, "800x600@60.000"}, {600, 0, 1.0, "1920x1080@60.000"}}},
        {"logical pixels, the scale kept",
         [](MutterState& s) {
             // In logical pixels the room taken is the mode's size divided by the scale: 1024 / 2
             // = 512 before and 800 / 2 = 400 after.
             s.layoutMode = LayoutMode::Logical;
             for (MutterMode& m : s.monitors[0].modes)
                 m.supportedScales = {1.0, 2.0};
             s.logicalMonitors[0].scale = 2.0;
             s.logicalMonitors[1].x = 512;
         },
         kPanel800x600,
         {{0, 0, 2.0, "800x600@60.000"}, {400, 0, 1.0, "1920x1080@60.000"}}},
        {"logical pixels, a scale the new mode lacks: its preferred one",
         [](MutterState& s) {
             s.layoutMode = LayoutMode::Logical;
             s.monitors[0].modes[3].supportedScales = {1.0, 2.0};
             // The new mode lists 1.0 and 1.25 but not the 2.0 in use, so the plan falls back to
             // the preferred 1.25, and 800 / 1.25 = 640 gives the neighbour's x.
             s.monitors[0].modes[1].supportedScales = {1.0, 1.25};
             s.monitors[0].modes[1].preferredScale = 1.25;
             s.logicalMonitors[0].scale = 2.0;
             s.logicalMonitors[1].x = 512;
         },
         kPanel800x600,
         {{0, 0, 1.25, "800x600@60.000"}, {640, 0, 1.0, "1920x1080@60.000"}}},
        {"mode pixels: a scale does not change the room",
         [](MutterState& s) {
             for (MutterMode& m : s.monitors[0].modes)
                 m.supportedScales = {1.0, 2.0};
             // The default layout counts mode pixels. The scale of 2.0 is passed on, but the
             // neighbour goes to 800, not 400.
             s.logicalMonitors[0].scale = 2.0;
         },
         kPanel800x600,
         {{0, 0, 2.0, "800x600@60.000"}, {800, 0, 1.0, "1920x1080@60.000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MutterState state = PanelAndMonitor();
        c.arrange(state);
        const std::optional<MonitorsConfig> config = PlanModeSet(state, c.mode);
        ASSERT_TRUE(config);
        EXPECT_EQ(Placement(*config), c.expected);
    }
}

TEST(MutterModeSetPlan, TheLayoutModeIsSentWhereTheServiceLetsAClientChoose)
{
    MutterState state = PanelAndMonitor();
    state.supportsChangingLayoutMode = true;
    state.layoutMode = LayoutMode::Logical;
    const std::optional<MonitorsConfig> config = PlanModeSet(state, kPanel800x600);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->layoutMode, LayoutMode::Logical);
}

TEST(MutterModeSetPlan, AMonitorThatIsOffStaysOff)
{
    MutterState state = PanelAndMonitor();
    // DP-2 is added to the monitors but to no logical monitor, which is what makes it off.
    state.monitors.push_back(Monitor("DP-2", {Mode(1024, 768, 60.0)}));
    const std::optional<MonitorsConfig> config = PlanModeSet(state, kPanel800x600);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->logicalMonitors.size(), 2u);
}

// A plan names a mode for each lit monitor and needs the old size of the changed one. If either is
// unknown the result is empty, not a partial plan that would leave a monitor out.
TEST(MutterModeSetPlan, NoPlanWhereTheStateCannotBeKept)
{
    struct Case {
        const char* what;
        void (*arrange)(MutterState&);
    };
    const Case cases[] = {
        {"the set monitor is off", [](MutterState& s) { s.logicalMonitors.erase(s.logicalMonitors.begin()); }},
        {"the set monitor shows no mode", [](MutterState& s) { s.monitors[0].modes[3].current = false; }},
        {"another lit monitor shows no mode", [](MutterState& s) { s.monitors[1].modes[0].current = false; }},
        {"a lit monitor the state does not list",
         [](MutterState& s) { s.logicalMonitors[1] = Logical(1024, 0, "DP-9"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MutterState state = PanelAndMonitor();
        c.arrange(state);
        EXPECT_EQ(PlanModeSet(state, kPanel800x600), std::nullopt);
    }
}

// The shift from 1024 to 1280 wide is 256, which decides the limits: a neighbour at the largest
// value less 256 lands exactly on it and is accepted, while one at the largest value less 100
// would pass it by 156.
TEST(MutterModeSetPlan, PlacesBeyondTheServicesThirtyTwoBitsAreRefusedNeverWrapped)
{
    constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        void (*arrange)(MutterState&);
        ModeRef set;
        std::optional<PlanFailure> failure;   // empty: a plan
        std::optional<std::int32_t> monitorX; // where the other monitor is placed
    };
    // clang-format off
    const Case cases[] = {
        {"moved right past the largest x",
         [](MutterState& s) { s.logicalMonitors[1].x = kLargest - 100; }, kPanel1280x720,
         PlanFailure::PlacesDoNotFit, {}},
        {"moved down past the largest y",
         [](MutterState& s) {
             // The new mode is made 1024 high against the old 768, so the same shift of 256
             // applies downwards.
             s.monitors[0].modes[0].height = 1024;
             s.logicalMonitors[1] = Logical(0, kLargest - 100, "HDMI-1");
         },
         kPanel1280x720, PlanFailure::PlacesDoNotFit, {}},
        {"a panel as wide as the type allows, the monitor left of it",
         [](MutterState& s) {
             // The panel's right edge is 20 + largest - 10, ten past what 32 bits hold. The edge
             // must be worked out in a wider type, but no monitor is placed there, so the plan
             // still stands and the one at x 0 stays.
             s.monitors[0].modes[3].width = kLargest - 10;
             s.logicalMonitors[0].x = 20;
             s.logicalMonitors[1].x = 0;
         },
         kPanel800x600, {}, 0},
        {"a scale so small that the panel is larger than any place",
         [](MutterState& s) {
             s.layoutMode = LayoutMode::Logical;
             // 800 / 1e-300 is about 8e302, far beyond any integer type, so the range must be
             // checked before converting from double. The new mode lists this scale, or the plan
             // would use another one.
             s.logicalMonitors[0].scale = 1e-300;
             s.monitors[0].modes[1].supportedScales = {1e-300};
         },
         kPanel800x600, PlanFailure::PlacesDoNotFit, {}},
        {"moved right to the largest x exactly",
         [](MutterState& s) { s.logicalMonitors[1].x = kLargest - 256; }, kPanel1280x720, {}, kLargest},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MutterState state = PanelAndMonitor();
        c.arrange(state);
        // Starts with a different reason than the one expected, so the check passes only if
        // PlanModeSet writes to it.
        PlanFailure why = PlanFailure::NotShown;
        const std::optional<MonitorsConfig> config = PlanModeSet(state, c.set, &why);
        if (c.failure) {
            EXPECT_EQ(config, std::nullopt);
            EXPECT_EQ(why, *c.failure);
        } else {
            ASSERT_TRUE(config);
            EXPECT_EQ(config->logicalMonitors.at(1).x, *c.monitorX);
        }
    }
}

} // namespace
