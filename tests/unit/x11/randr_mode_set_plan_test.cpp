// Planning a mode set over hand-built screens: layouts that the test X server
// cannot show (several lit outputs, turned and cloned CRTCs, no CRTC to spare)
// and the sizes the screen takes on the way.
#include "platform/display/x11/RandrModeSetPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

using namespace display::x11;

namespace {

// Builds screens in memory, asks PlanModeSet to show a mode on an output, and checks the plan or
// its absence. A plan holds the CRTC's setting before and after, and three screen sizes: before,
// during and after the set. Screens start from ThreeOutputs; Light attaches an output to a CRTC,
// and FitScreen then sizes the root window, so it has to run after the lighting. The sizes in
// millimetres come from a ScreenDensity, which most tests derive from the screen's current size.
constexpr xcb_randr_output_t kEdp = 0x60;
constexpr xcb_randr_output_t kHdmi = 0x61;
constexpr xcb_randr_output_t kDp = 0x62;
constexpr xcb_randr_output_t kVga = 0x63;

// ThreeOutputs adds A, B and C in this order, and the search for a free CRTC depends on it. D is
// added only by the test that needs a fourth.
constexpr xcb_randr_crtc_t kCrtcA = 0x50;
constexpr xcb_randr_crtc_t kCrtcB = 0x51;
constexpr xcb_randr_crtc_t kCrtcC = 0x52;
constexpr xcb_randr_crtc_t kCrtcD = 0x53;

constexpr xcb_randr_mode_t k1920x1080 = 0x41;
constexpr xcb_randr_mode_t k1280x1024 = 0x42;
constexpr xcb_randr_mode_t k1024x768 = 0x43;
constexpr xcb_randr_mode_t k2560x1440 = 0x44;
constexpr xcb_randr_mode_t k1600x1200 = 0x45;
constexpr xcb_randr_mode_t k800x600 = 0x46;

constexpr std::uint16_t kRotate0 = XCB_RANDR_ROTATION_ROTATE_0;
constexpr std::uint16_t kRotate90 = XCB_RANDR_ROTATION_ROTATE_90;
constexpr std::uint16_t kRotate180 = XCB_RANDR_ROTATION_ROTATE_180;
constexpr std::uint16_t kRotate270 = XCB_RANDR_ROTATION_ROTATE_270;
// A separate bit that is combined with a rotation, so code that looks for a quarter turn has to
// test bits and not compare whole values.
constexpr std::uint16_t kReflectX = XCB_RANDR_ROTATION_REFLECT_X;

// Gives write access to an output in the screen. The id must exist, since the end iterator would
// be dereferenced otherwise, and the reference is lost once another output is added.
RandrOutput& OutputOf(RandrScreen& screen, xcb_randr_output_t id)
{
    return *std::find_if(screen.outputs.begin(), screen.outputs.end(),
                         [id](const RandrOutput& o) { return o.id == id; });
}

// The same for CRTCs: the id must exist, and adding a CRTC can invalidate the reference.
RandrCrtc& CrtcOf(RandrScreen& screen, xcb_randr_crtc_t id)
{
    return *std::find_if(screen.crtcs.begin(), screen.crtcs.end(), [id](const RandrCrtc& c) { return c.id == id; });
}

// Shows mode on output through crtc, as the server would report it afterwards.
void Light(RandrScreen& screen, xcb_randr_crtc_t crtcId, xcb_randr_output_t outputId, xcb_randr_mode_t modeId,
           std::int16_t x, std::int16_t y, std::uint16_t rotation = kRotate0)
{
    const RandrMode& mode = *screen.mode(modeId);
    // Masks the two quarter turns, so a reflection bit beside them makes no difference.
    const bool turned = (rotation & (kRotate90 | kRotate270)) != 0;
    RandrCrtc& crtc = CrtcOf(screen, crtcId);
    crtc.x = x;
    crtc.y = y;
    // A CRTC's size is stored as it lies on the screen: 1920x1080 turned by 90 degrees becomes
    // 1080 wide and 1920 high.
    crtc.width = turned ? mode.height : mode.width;
    crtc.height = turned ? mode.width : mode.height;
    crtc.mode = modeId;
    crtc.rotation = rotation;
    // Appends, so lighting a second output on the same CRTC makes a clone. The later call
    // overwrites the mode and position, so both calls should pass the same ones.
    crtc.outputs.push_back(outputId);
    // Links the output back to the CRTC; the two sides have to agree, as tests look up the CRTC
    // through the output.
    OutputOf(screen, outputId).crtc = crtcId;
}

// The root window as large as the lit CRTCs need.
void FitScreen(RandrScreen& screen)
{
    // Starts from the smallest size allowed, so a screen with nothing lit still gets a valid one.
    screen.width = screen.minWidth;
    screen.height = screen.minHeight;
    for (const RandrCrtc& crtc : screen.crtcs)
        if (crtc.mode != 0) {
            // Takes the farthest right and bottom edges, not a sum of sizes. For 1920x1080 at 0
            // and 1280x1024 at x 1920 the width is 1920 + 1280 = 3200 and the height stays 1080.
            screen.width = std::max<std::uint16_t>(screen.width, static_cast<std::uint16_t>(crtc.x + crtc.width));
            screen.height = std::max<std::uint16_t>(screen.height, static_cast<std::uint16_t>(crtc.y + crtc.height));
        }
}

// Three connected outputs and three CRTCs, any of which may drive any output;
// nothing lit yet.
RandrScreen ThreeOutputs()
{
    RandrScreen screen;
    const auto mode = [](xcb_randr_mode_t id, std::uint16_t w, std::uint16_t h) {
        // All modes are progressive at 60 Hz, because only their size and id matter to these
        // tests.
        return RandrMode{id, w, h, false, {60'000, 60}};
    };
    screen.modes = {mode(k1920x1080, 1920, 1080), mode(k1280x1024, 1280, 1024), mode(k1024x768, 1024, 768),
                    mode(k2560x1440, 2560, 1440), mode(k1600x1200, 1600, 1200), mode(k800x600, 800, 600)};
    const std::vector<xcb_randr_mode_t> all = {k1920x1080, k1280x1024, k1024x768, k2560x1440, k1600x1200, k800x600};
    // A CRTC of 0 marks the output as dark.
    for (const auto& [id, name] : {std::pair{kEdp, "eDP-1"}, std::pair{kHdmi, "HDMI-1"}, std::pair{kDp, "DP-1"}})
        screen.outputs.push_back({id, name, true, 0, all, {kCrtcA, kCrtcB, kCrtcC}});
    for (xcb_randr_crtc_t id : {kCrtcA, kCrtcB, kCrtcC}) {
        RandrCrtc& crtc = screen.crtcs.emplace_back();
        crtc.id = id;
        crtc.possibleOutputs = {kEdp, kHdmi, kDp};
    }
    screen.primary = kEdp;
    // Smaller than any mode here, so the lower limit stays out of play unless a test raises it.
    screen.minWidth = 320;
    screen.minHeight = 200;
    screen.maxWidth = 8192;
    screen.maxHeight = 8192;
    return screen;
}

// eDP-1 at the left, HDMI-1 to its right; DP-1 connected but dark, CRTC C free.
RandrScreen SideBySide()
{
    RandrScreen screen = ThreeOutputs();
    Light(screen, kCrtcA, kEdp, k1920x1080, 0, 0);
    Light(screen, kCrtcB, kHdmi, k1280x1024, 1920, 0);
    FitScreen(screen);
    return screen;
}

// Four pixels to the millimetre both ways; every size below is a multiple of four.
ScreenSize Sized(std::uint16_t width, std::uint16_t height)
{
    // 1920x1080 gives 480x270 mm. The division is exact for multiples of four, so expected and
    // planned sizes can be compared without rounding.
    return {width, height, width / 4u, height / 4u};
}

// Treats the screen's current size as the one the server reported, at four pixels to the
// millimetre.
ScreenDensity DensityOf(const RandrScreen& screen)
{
    return ScreenDensity(Sized(screen.width, screen.height));
}

// Both ids must be known to the screen, as the lookups are dereferenced. The output need not offer
// the mode; refusing that is left to PlanModeSet.
std::optional<ModeSetPlan> Plan(const RandrScreen& screen, xcb_randr_output_t output, xcb_randr_mode_t mode)
{
    return PlanModeSet(screen, *screen.output(output), *screen.mode(mode), DensityOf(screen));
}

// One call of Light as data; the CRTC comes from the entry's place in the list.
struct Lit {
    xcb_randr_output_t output;
    xcb_randr_mode_t mode;
    std::int16_t x;
    std::int16_t y;
    std::uint16_t rotation = kRotate0;
};

// A starting layout, the requested change and the screen sizes the plan should give.
struct SizeCase {
    const char* what;
    std::vector<Lit> lit; // on CRTCs A, B, C in turn
    xcb_randr_output_t output;
    xcb_randr_mode_t mode;
    // Each side is the larger of what the lit CRTCs need before and after the set. Going from
    // 1600x1200 to 1920x1080 needs 1920x1200 in between, since the old and the new picture both
    // have to fit.
    std::uint16_t duringWidth, duringHeight;
    // What the CRTCs need once the mode is set. With the left output at 1024x768 and the right
    // one, 1280x1024, still at x 1920, that is 3200x1024.
    std::uint16_t afterWidth, afterHeight;
};

// clang-format off
const SizeCase kSizeCases[] = {
    {"a smaller mode on the left output leaves the right one where it is",
     {{kEdp, k1920x1080, 0, 0}, {kHdmi, k1280x1024, 1920, 0}}, kEdp, k1024x768, 3200, 1080, 3200, 1024},
    {"a larger mode on the right output grows the screen before the set",
     {{kEdp, k1920x1080, 0, 0}, {kHdmi, k1280x1024, 1920, 0}}, kHdmi, k2560x1440, 4480, 1440, 4480, 1440},
    {"a smaller mode on the right output shrinks the screen after the set",
     {{kEdp, k1920x1080, 0, 0}, {kHdmi, k1280x1024, 1920, 0}}, kHdmi, k1024x768, 3200, 1080, 2944, 1080},
    {"an output below another keeps its offset",
     {{kEdp, k1920x1080, 0, 0}, {kHdmi, k1280x1024, 0, 1080}}, kHdmi, k1600x1200, 1920, 2280, 1920, 2280},
    {"a wider, shorter mode grows the width first and shrinks the height after",
     {{kEdp, k1600x1200, 0, 0}}, kEdp, k1920x1080, 1920, 1200, 1920, 1080},
    {"a quarter turn lays the new mode on its side",
     {{kEdp, k1920x1080, 0, 0, kRotate90}}, kEdp, k1024x768, 1080, 1920, 768, 1024},
    {"three quarters and a reflection lay it on its side too",
     {{kEdp, k1920x1080, 0, 0, kRotate270 | kReflectX}}, kEdp, k2560x1440, 1440, 2560, 1440, 2560},
    {"a half turn keeps it upright",
     {{kEdp, k1920x1080, 0, 0, kRotate180}}, kEdp, k1024x768, 1920, 1080, 1024, 768},
    {"another output's turned CRTC counts as it lies on the screen",
     {{kEdp, k1920x1080, 0, 0, kRotate90}, {kHdmi, k1280x1024, 1080, 0}}, kHdmi, k1024x768, 2360, 1920, 2104, 1920},
};
// clang-format on

TEST(RandrModeSetPlan, ScreenHoldsEveryLitCrtcWithTheNewMode)
{
    // Limits a case to three lit outputs, each on its own CRTC.
    constexpr xcb_randr_crtc_t crtcs[] = {kCrtcA, kCrtcB, kCrtcC};
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(c.what);
        RandrScreen screen = ThreeOutputs();
        for (std::size_t i = 0; i < c.lit.size(); ++i)
            Light(screen, crtcs[i], c.lit[i].output, c.lit[i].mode, c.lit[i].x, c.lit[i].y, c.lit[i].rotation);
        FitScreen(screen);
        // Still describes the old state after planning, because Plan takes the screen as const.
        const RandrCrtc& crtc = *screen.crtc(screen.output(c.output)->crtc);

        const std::optional<ModeSetPlan> plan = Plan(screen, c.output, c.mode);
        // Stops here if there is no plan, as the lines below dereference it.
        ASSERT_TRUE(plan);
        // Only the output's own CRTC changes, and only in its mode.
        EXPECT_EQ(plan->crtcBefore.crtc, crtc.id);
        EXPECT_EQ(plan->crtcBefore.mode, crtc.mode);
        EXPECT_EQ(plan->crtcAfter.crtc, crtc.id);
        EXPECT_EQ(plan->crtcAfter.mode, c.mode);
        EXPECT_EQ(plan->crtcAfter.x, crtc.x);
        EXPECT_EQ(plan->crtcAfter.y, crtc.y);
        EXPECT_EQ(plan->crtcAfter.rotation, crtc.rotation);
        // Just the one output, since no case in the table has clones.
        EXPECT_EQ(plan->crtcAfter.outputs, std::vector<xcb_randr_output_t>{c.output});
        EXPECT_EQ(plan->screenBefore, Sized(screen.width, screen.height));
        EXPECT_EQ(plan->screenDuring, Sized(c.duringWidth, c.duringHeight));
        EXPECT_EQ(plan->screenAfter, Sized(c.afterWidth, c.afterHeight));
    }
}

TEST(RandrModeSetPlan, AScreenLargerThanItsCrtcsIsNotGrownBeyondWhatTheyNeed)
{
    RandrScreen screen = ThreeOutputs();
    Light(screen, kCrtcA, kEdp, k1024x768, 0, 0);
    // Set by hand in place of FitScreen, which would shrink the screen to the 1024x768 that its
    // CRTC needs.
    screen.width = 2560; // as after "xrandr --fb 2560x800"
    screen.height = 800;

    const std::optional<ModeSetPlan> plan = Plan(screen, kEdp, k1600x1200);
    ASSERT_TRUE(plan);
    // Holding the old screen and the new mode at once would need 2560x1200.
    EXPECT_EQ(plan->screenDuring, Sized(1600, 1200));
    EXPECT_EQ(plan->screenAfter, Sized(1600, 1200));
}

TEST(RandrModeSetPlan, ScreenNeverGoesBelowItsSmallestSize)
{
    RandrScreen screen = ThreeOutputs();
    // Raised before the screen is fitted, but 1920x1080 is above it, so the limit first matters
    // for the 800x600 mode.
    screen.minWidth = 1024;
    screen.minHeight = 768;
    Light(screen, kCrtcA, kEdp, k1920x1080, 0, 0);
    FitScreen(screen);

    const std::optional<ModeSetPlan> plan = Plan(screen, kEdp, k800x600);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->crtcAfter.mode, k800x600);
    EXPECT_EQ(plan->screenAfter, Sized(1024, 768));
}

TEST(RandrModeSetPlan, ModeThatExactlyFillsTheLargestScreenIsAllowed)
{
    RandrScreen screen = SideBySide();
    // Exactly what the plan needs: 1920 + 2560 across and 1440 down. The refusal table has the
    // counterpart, with either side one pixel smaller.
    screen.maxWidth = 4480;
    screen.maxHeight = 1440;

    const std::optional<ModeSetPlan> plan = Plan(screen, kHdmi, k2560x1440);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->screenAfter, Sized(4480, 1440));
}

// A change to the side-by-side layout and a request that it must make impossible.
struct RefusalCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*arrange)(RandrScreen&); // applied to SideBySide()
    xcb_randr_output_t output;
    xcb_randr_mode_t mode;
};

// clang-format off
const RefusalCase kRefusals[] = {
    {"wider than the largest screen", [](RandrScreen& s) { s.maxWidth = 4479; }, kHdmi, k2560x1440},
    {"taller than the largest screen", [](RandrScreen& s) { s.maxHeight = 1439; }, kHdmi, k2560x1440},
    {"a mode the output does not offer",
     [](RandrScreen& s) { OutputOf(s, kHdmi).modes = {k1280x1024, k1024x768}; }, kHdmi, k2560x1440},
    {"a clone on the same CRTC that lacks the mode",
     [](RandrScreen& s) {
         RandrCrtc& b = CrtcOf(s, kCrtcB);
         // Switches B off and moves HDMI-1 onto A beside eDP-1, changing both the CRTC's list and
         // the output's own CRTC.
         b.mode = 0;
         b.outputs.clear();
         CrtcOf(s, kCrtcA).outputs.push_back(kHdmi);
         OutputOf(s, kHdmi).crtc = kCrtcA;
         // eDP-1 still offers 2560x1440, so the refusal can only come from the clone.
         OutputOf(s, kHdmi).modes = {k1920x1080, k1024x768};
     },
     kEdp, k2560x1440},
    {"a dark output whose only free CRTC it does not list",
     [](RandrScreen& s) { OutputOf(s, kDp).crtcs = {kCrtcA, kCrtcB}; }, kDp, k1024x768},
    {"a dark output that the free CRTC cannot drive",
     [](RandrScreen& s) { CrtcOf(s, kCrtcC).possibleOutputs = {kEdp, kHdmi}; }, kDp, k1024x768},
    {"a dark output with every CRTC busy",
     [](RandrScreen& s) {
         // Has to come before Light, which looks the output up by id.
         s.outputs.push_back({kVga, "VGA-1", true, 0, {k1024x768}, {kCrtcC}});
         CrtcOf(s, kCrtcC).possibleOutputs.push_back(kVga);
         // Takes C, the last free CRTC, and sits to the right of HDMI-1, whose right edge is at
         // 3200. DP-1 is left with nothing to use.
         Light(s, kCrtcC, kVga, k1024x768, 3200, 0);
         FitScreen(s);
     },
     kDp, k1024x768},
    {"a disconnected output, which offers no mode",
     [](RandrScreen& s) {
         OutputOf(s, kDp).connected = false;
         OutputOf(s, kDp).modes.clear();
     },
     kDp, k1024x768},
};
// clang-format on

TEST(RandrModeSetPlan, RefusesWhatNoCrtcOrScreenCouldShow)
{
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.what);
        // A fresh screen for each case, so one arrangement cannot affect the next.
        RandrScreen screen = SideBySide();
        c.arrange(screen);
        EXPECT_FALSE(Plan(screen, c.output, c.mode));
    }
}

TEST(RandrModeSetPlan, DarkOutputTakesTheFirstFreeCrtcThatCanDriveIt)
{
    RandrScreen screen = SideBySide();
    // C is free but cannot drive DP-1; it also still tells where it last was,
    // as an X server's switched-off CRTC does.
    CrtcOf(screen, kCrtcC).possibleOutputs = {kEdp, kHdmi};
    // If this leftover position were counted, the planned screen would be wider than 3200.
    CrtcOf(screen, kCrtcC).x = 5000;
    RandrCrtc& d = screen.crtcs.emplace_back();
    d.id = kCrtcD;
    // Leftovers of an earlier use: the plan must start at the origin and upright instead of taking
    // over this position and rotation.
    d.x = 640;
    d.y = 480;
    d.rotation = kRotate90;
    d.possibleOutputs = {kDp};
    // The output's list and the CRTC's possibleOutputs both have to allow the pairing. A and B are
    // busy and C does not accept DP-1, so D is the first that fits.
    OutputOf(screen, kDp).crtcs = {kCrtcA, kCrtcB, kCrtcC, kCrtcD};

    const std::optional<ModeSetPlan> plan = Plan(screen, kDp, k1024x768);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->crtcAfter.crtc, kCrtcD);
    EXPECT_EQ(plan->crtcAfter.mode, k1024x768);
    EXPECT_EQ(plan->crtcAfter.x, 0);
    EXPECT_EQ(plan->crtcAfter.y, 0);
    EXPECT_EQ(plan->crtcAfter.rotation, kRotate0);
    EXPECT_EQ(plan->crtcAfter.outputs, std::vector<xcb_randr_output_t>{kDp});
    // Putting it back switches the CRTC off again.
    EXPECT_EQ(plan->crtcBefore.crtc, kCrtcD);
    // Mode 0 with no outputs is the switched-off state.
    EXPECT_EQ(plan->crtcBefore.mode, 0u);
    EXPECT_TRUE(plan->crtcBefore.outputs.empty());
    // At the origin it fits in the screen as it is.
    EXPECT_EQ(plan->screenDuring, Sized(3200, 1080));
    EXPECT_EQ(plan->screenAfter, Sized(3200, 1080));
}

TEST(RandrModeSetPlan, ClonesKeepShowingTheCrtcWhenAllOfferTheMode)
{
    RandrScreen screen = ThreeOutputs();
    Light(screen, kCrtcA, kEdp, k1920x1080, 0, 0);
    // Repeats the mode and position of the call above, so its only effect is to add HDMI-1 to CRTC
    // A.
    Light(screen, kCrtcA, kHdmi, k1920x1080, 0, 0);
    FitScreen(screen);

    const std::optional<ModeSetPlan> plan = Plan(screen, kHdmi, k1024x768);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->crtcAfter.crtc, kCrtcA);
    // The request names HDMI-1 alone, yet eDP-1 has to stay in the list or it would go dark.
    EXPECT_EQ(plan->crtcAfter.outputs, (std::vector<xcb_randr_output_t>{kEdp, kHdmi}));
    EXPECT_EQ(plan->screenAfter, Sized(1024, 768));
}

TEST(RandrModeSetPlan, NewSizesKeepTheMillimetresPerPixelOfEachSide)
{
    RandrScreen screen = ThreeOutputs();
    Light(screen, kCrtcA, kEdp, k1920x1080, 0, 0);
    FitScreen(screen);
    // Three pixels to the millimetre across, four down.
    const ScreenSize reported{1920, 1080, 640, 270};

    const std::optional<ModeSetPlan> plan =
        PlanModeSet(screen, *screen.output(kEdp), *screen.mode(k1024x768), ScreenDensity(reported));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->screenBefore, reported);
    EXPECT_EQ(plan->screenDuring, reported);
    // Each side is scaled by its own ratio: 1024 * 640 / 1920 is 341 after rounding, and 768 * 270
    // / 1080 is 192.
    EXPECT_EQ(plan->screenAfter, (ScreenSize{1024, 768, 341, 192}));
}

TEST(RandrModeSetPlan, ScreenIsPutBackWithTheMillimetresTheServerReported)
{
    RandrScreen screen = ThreeOutputs();
    Light(screen, kCrtcA, kEdp, k1024x768, 0, 0);
    FitScreen(screen);
    // A size this connection set earlier stays off the reference, so the
    // millimetres now on the screen are not what the reference would give.
    ScreenDensity density({1920, 1080, 640, 270});
    const ScreenSize ours{1024, 768, 300, 300};
    // Has to precede the report, so that the size is known as this connection's own when it comes
    // back and does not become the reference.
    density.noteOwnSizes({ours});
    density.noteReport(ours);

    const std::optional<ModeSetPlan> plan =
        PlanModeSet(screen, *screen.output(kEdp), *screen.mode(k1920x1080), density);
    ASSERT_TRUE(plan);
    // The reference would give 341x192 mm for 1024x768, so 300x300 can only come from the report.
    EXPECT_EQ(plan->screenBefore, ours);
    // Scaled from the reference; the 300x300 mm report would have given about 562x422.
    EXPECT_EQ(plan->screenAfter, (ScreenSize{1920, 1080, 640, 270}));
}

} // namespace
