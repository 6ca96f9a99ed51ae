// Whether the process can reach a display server, judged from the environment
// before the toolkit starts, as the toolkit would pick its platform.
#include "platform/forms/DisplayServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ReachCase {
    const char* name;
    DisplayEnvironment environment;
    bool xServerAnswers;
    bool reachable;
    std::vector<std::string> probed;  // the X displays asked, in order
};

class DisplayServerReach : public testing::TestWithParam<ReachCase> {};

TEST_P(DisplayServerReach, FollowsThePlatformTheToolkitWouldTry)
{
    const ReachCase& c = GetParam();
    std::vector<std::string> probed;

    const bool reachable = CanReachDisplayServer(c.environment, [&](const char* display) {
        // Recorded before answering, so an expected empty list proves that no X display was asked
        // at all.
        probed.emplace_back(display);
        return c.xServerAnswers;
    });

    EXPECT_EQ(reachable, c.reachable);
    EXPECT_EQ(probed, c.probed);
}

// Where X should not matter, the probe's answer is often the opposite of the expected verdict, so
// that relying on it would fail. With "wayland;xcb" and :0, Wayland is passed over because no
// compositor is named, and xcb then asks :0, whose answer decides. Empty strings count as unset.
INSTANTIATE_TEST_SUITE_P(
    Environments, DisplayServerReach,
    testing::Values(
        ReachCase{"nothing_set", {}, true, false, {}},
        ReachCase{"x_display_that_answers", {.display = ":0"}, true, true, {":0"}},
        ReachCase{"x_display_that_does_not_answer", {.display = ":4242"}, false, false, {":4242"}},
        ReachCase{"empty_x_display", {.display = ""}, true, false, {}},
        ReachCase{"wayland_display_left_to_the_toolkit", {.waylandDisplay = "wayland-0"}, false, true, {}},
        ReachCase{"wayland_socket_left_to_the_toolkit", {.waylandSocket = "5"}, false, true, {}},
        ReachCase{"wayland_session_without_a_compositor_named_falls_back_to_x",
                  {.display = ":1", .sessionType = "wayland"}, true, true, {":1"}},
        ReachCase{"xcb_asked_for_without_x_display", {.platform = "xcb", .waylandDisplay = "wayland-0"}, true, false, {}},
        ReachCase{"xcb_with_options", {.platform = "xcb:nograb", .display = ":2"}, true, true, {":2"}},
        ReachCase{"wayland_asked_for_without_a_compositor", {.platform = "wayland", .display = ":0"}, true, false, {}},
        ReachCase{"wayland_asked_for_with_a_compositor", {.platform = "wayland-egl", .waylandDisplay = "w"}, false, true,
                  {}},
        ReachCase{"list_falling_back_to_x", {.platform = "wayland;xcb", .display = ":0"}, true, true, {":0"}},
        ReachCase{"list_with_nothing_reachable", {.platform = "wayland;xcb", .display = ":0"}, false, false, {":0"}},
        ReachCase{"platform_that_needs_no_server", {.platform = "offscreen"}, false, true, {}},
        ReachCase{"empty_platform_is_the_default", {.platform = "", .display = ":3"}, true, true, {":3"}}),
    [](const testing::TestParamInfo<ReachCase>& info) { return info.param.name; });

TEST(DisplayServerReach, AnXDisplayWithNoServerBehindItIsUnreachable)
{
    // The socket of X display N is the file XN in this folder. A server behind it could answer,
    // and the test would then fail for no fault of the code.
    if (std::filesystem::exists("/tmp/.X11-unix/X4242"))
        GTEST_SKIP() << "an X server listens on :4242";
    DisplayEnvironment environment{.platform = "xcb", .display = ":4242"};
    // Stays empty if the probe is never called, so comparing it with false below fails both for a
    // server that answers and for a display that was not asked.
    std::optional<bool> answered;

    const bool reachable = CanReachDisplayServer(environment, [&](const char* display) {
        answered = XServerAnswers(display);
        return *answered;
    });

    EXPECT_EQ(answered, false);
    EXPECT_FALSE(reachable);
}

} // namespace
