// A mode set whose step the server refuses puts back the steps already taken:
// a refused CRTC set leaves the screen at the size it had before the set grew
// it, and a refused shrink puts the CRTC back to its mode, and the screen to
// its size. The server refuses for real: the CRTC set names a mode that
// another client took off the output after the screen was read, the shrink a
// size too small for the lit CRTC.
#include "DisplayOracle.h"

#include "platform/display/x11/CountedXcbConnection.h"
#include "platform/display/x11/RandrModeSetPlan.h"
#include "platform/display/x11/RandrModeSetTransaction.h"
#include "platform/display/x11/RandrScreenDensity.h"
#include "platform/display/x11/RandrScreenReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

using namespace display::x11;

namespace {

enum class Refused { CrtcSet, Shrink };

struct Case {
    const char* name;
    const char* modeName; // the mode set, from the test display's 1024x768
    Refused refused;
};

// A mode of the user's, larger than the one in force, that another client
// can take off the output again.
constexpr char kUsersMode[] = "users_1920x1080";
constexpr char kUsersModeLine[] = "148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync";

class RefusedStep : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        const std::optional<oracle::Mode> mode = oracle::CurrentMode();
        ASSERT_TRUE(mode) << "the test display has no mode in force";
        ASSERT_EQ(mode->name, "1024x768");
        initialModeId_ = mode->id;
        int screenNumber = 0;
        x_.emplace(xcb_connect(nullptr, &screenNumber));
        ASSERT_FALSE(x_->broken()) << "no X server at $DISPLAY";
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x_->get()));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        root_ = screens.data->root;
        millimetres_ = {screens.data->width_in_millimeters, screens.data->height_in_millimeters};
        screen_ = ReadRandrScreen(*x_, root_, true);
        ASSERT_TRUE(screen_);
    }

    void TearDown() override
    {
        const std::optional<oracle::Mode> mode = oracle::CurrentMode();
        if (!mode || mode->id != initialModeId_) {
            EXPECT_TRUE(oracle::Xrandr("--output DUMMY0 --mode 0x" + hex(initialModeId_)))
                << "could not put the display back";
        }
    }

    // The plan for setting the mode that xrandr calls name on DUMMY0.
    std::optional<ModeSetPlan> planFor(const std::string& name)
    {
        const RandrOutput* output = screen_->outputNamed("DUMMY0");
        const std::optional<oracle::Output> described = oracle::OutputNamed("DUMMY0");
        if (output == nullptr || !described)
            return std::nullopt;
        for (const oracle::Mode& mode : described->modes)
            if (mode.name == name && screen_->mode(mode.id) != nullptr)
                return PlanModeSet(
                    *screen_, *output, *screen_->mode(mode.id),
                    ScreenDensity({screen_->width, screen_->height, millimetres_.first, millimetres_.second}));
        return std::nullopt;
    }

    static std::string hex(unsigned id)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%x", id);
        return text;
    }

    std::optional<CountedXcbConnection> x_;
    xcb_window_t root_ = 0;
    std::pair<std::uint32_t, std::uint32_t> millimetres_;
    std::optional<RandrScreen> screen_;
    unsigned initialModeId_ = 0;
};

TEST_P(RefusedStep, PutsBackWhatTheSetHadChanged)
{
    const Case& c = GetParam();
    if (c.refused == Refused::CrtcSet) {
        ASSERT_TRUE(oracle::Xrandr(std::string("--newmode ") + kUsersMode + " " + kUsersModeLine));
        ASSERT_TRUE(oracle::Xrandr(std::string("--addmode DUMMY0 ") + kUsersMode));
        screen_ = ReadRandrScreen(*x_, root_, true);
        ASSERT_TRUE(screen_);
    }
    std::optional<ModeSetPlan> plan = planFor(c.modeName);
    ASSERT_TRUE(plan) << "no plan for " << c.modeName;
    const oracle::Screen sizeBefore = oracle::ScreenSize();
    ASSERT_EQ(sizeBefore.width, plan->screenBefore.width);

    if (c.refused == Refused::CrtcSet) {
        ASSERT_NE(plan->screenDuring, plan->screenBefore) << "the set must grow the screen first";
        ASSERT_TRUE(oracle::Xrandr(std::string("--delmode DUMMY0 ") + kUsersMode)) << "another client takes it away";
    } else {
        // Smaller than the lit CRTC: the server refuses the size.
        plan->screenAfter = {1, 1, 1, 1};
    }
    const std::optional<oracle::Mode> modeBefore = oracle::CurrentMode();
    ASSERT_TRUE(modeBefore);
    EXPECT_FALSE(CarryOutModeSet(*x_, root_, *screen_, *plan));
    EXPECT_FALSE(x_->broken()) << "a refusal leaves the connection serving";

    const std::optional<oracle::Mode> mode = oracle::CurrentMode();
    ASSERT_TRUE(mode) << "DUMMY0 is left dark";
    EXPECT_EQ(mode->id, modeBefore->id) << "the CRTC has its mode back";
    const oracle::Screen sizeAfter = oracle::ScreenSize();
    EXPECT_EQ(sizeAfter.width, sizeBefore.width) << "the screen has its size back";
    EXPECT_EQ(sizeAfter.height, sizeBefore.height);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    RefusedStep, RefusedStep,
    testing::Values(
        Case{"crtc_set_after_the_screen_grew", kUsersMode, Refused::CrtcSet},
        Case{"shrink_after_the_crtc_set", "800x600", Refused::Shrink},
        Case{"shrink_after_the_screen_grew_and_the_crtc_set", "1920x1080", Refused::Shrink}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
// clang-format on

} // namespace
