// Whether the toolkit will find a platform to show windows on, judged from
// the environment before it starts, as the toolkit would pick its platform.
#include "platform/forms/qt/ToolkitPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using forms::qt::CanShowWindows;
using forms::qt::PlatformEnvironment;
using forms::qt::XServerAnswers;

struct PlatformCase {
    const char* name;
    PlatformEnvironment environment;
    bool xServerAnswers;
    bool canShowWindows;
    std::vector<std::string> probed;  // the X displays asked, in order
};

class ToolkitPlatform : public testing::TestWithParam<PlatformCase> {};

TEST_P(ToolkitPlatform, FollowsThePlatformTheToolkitWouldTry)
{
    const PlatformCase& c = GetParam();
    std::vector<std::string> probed;

    const bool canShowWindows = CanShowWindows(c.environment, [&](const char* display) {
        probed.emplace_back(display);
        return c.xServerAnswers;
    });

    EXPECT_EQ(canShowWindows, c.canShowWindows);
    EXPECT_EQ(probed, c.probed);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, ToolkitPlatform,
    testing::Values(
        PlatformCase{"nothing_set", {}, true, false, {}},
        PlatformCase{"x_display_that_answers", {.display = ":0"}, true, true, {":0"}},
        PlatformCase{"x_display_that_does_not_answer", {.display = ":4242"}, false, false, {":4242"}},
        PlatformCase{"empty_x_display", {.display = ""}, true, false, {}},
        PlatformCase{"wayland_display_left_to_the_toolkit", {.waylandDisplay = "wayland-0"}, false, true, {}},
        PlatformCase{"wayland_socket_left_to_the_toolkit", {.waylandSocket = "5"}, false, true, {}},
        PlatformCase{"wayland_session_without_a_compositor_named_falls_back_to_x",
                  {.display = ":1", .sessionType = "wayland"}, true, true, {":1"}},
        PlatformCase{"xcb_asked_for_without_x_display", {.platform = "xcb", .waylandDisplay = "wayland-0"}, true, false, {}},
        PlatformCase{"xcb_with_options", {.platform = "xcb:nograb", .display = ":2"}, true, true, {":2"}},
        PlatformCase{"wayland_asked_for_without_a_compositor", {.platform = "wayland", .display = ":0"}, true, false, {}},
        PlatformCase{"wayland_asked_for_with_a_compositor", {.platform = "wayland-egl", .waylandDisplay = "w"}, false, true,
                  {}},
        PlatformCase{"list_falling_back_to_x", {.platform = "wayland;xcb", .display = ":0"}, true, true, {":0"}},
        PlatformCase{"list_with_nothing_reachable", {.platform = "wayland;xcb", .display = ":0"}, false, false, {":0"}},
        PlatformCase{"platform_that_needs_no_server", {.platform = "offscreen"}, false, true, {}},
        PlatformCase{"empty_platform_is_the_default", {.platform = "", .display = ":3"}, true, true, {":3"}}),
    [](const testing::TestParamInfo<PlatformCase>& info) { return info.param.name; });

TEST(ToolkitPlatform, AnXDisplayWithNoServerBehindItShowsNoWindows)
{
    if (std::filesystem::exists("/tmp/.X11-unix/X4242"))
        GTEST_SKIP() << "an X server listens on :4242";
    PlatformEnvironment environment{.platform = "xcb", .display = ":4242"};
    std::optional<bool> answered;

    const bool canShowWindows = CanShowWindows(environment, [&](const char* display) {
        answered = XServerAnswers(display);
        return *answered;
    });

    EXPECT_EQ(answered, false);
    EXPECT_FALSE(canShowWindows);
}

} // namespace
