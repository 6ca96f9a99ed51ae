// Whether the toolkit will find a platform to show windows on, judged from
// the environment before it starts, as the toolkit would pick its platform.
#include "platform/forms/qt/ToolkitPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using forms::qt::ChoosePlatform;
using forms::qt::PlatformChoice;
using forms::qt::PlatformEnvironment;
using forms::qt::PlatformPluginInstalled;
using forms::qt::XServerAnswers;

// The platform plugins of a toolkit installed in full.
const std::vector<std::string> kAllPlugins = {"xcb", "wayland", "wayland-egl", "offscreen", "minimal"};

// AsAsked and X both count as able to show windows; NoPlatform alone does not.
bool canShowWindows(PlatformChoice choice)
{
    return choice != PlatformChoice::NoPlatform;
}

// One row of the table: an environment, the answers given in place of a real X server and the
// installed plugins, and the results expected. Rows are filled by position, so a member added in
// the middle shifts the values that follow it; a new one belongs at the end with a default.
struct PlatformCase {
    const char* name;
    PlatformEnvironment environment;
    bool xServerAnswers;
    bool canShowWindows;
    // Empty means that no X display may be asked at all, which is itself part of the expectation.
    std::vector<std::string> probed; // the X displays asked, in order
    std::vector<std::string> plugins = kAllPlugins;
    // Here canShowWindows is the member above, not the function, and it must stay declared before
    // this one, since members are initialised in order of declaration. True gives AsAsked and
    // false NoPlatform; a row that expects X cannot get it from this default and goes through
    // withPlugins.
    PlatformChoice choice = canShowWindows ? PlatformChoice::AsAsked : PlatformChoice::NoPlatform;
};

// The toolkit's platforms, given by what the case names.
PlatformCase withPlugins(PlatformCase c, std::vector<std::string> plugins, PlatformChoice choice)
{
    c.plugins = std::move(plugins);
    c.choice = choice;
    // Worked out again from choice, so the value written in the row passed in has no effect: true
    // with NoPlatform would come out as false.
    c.canShowWindows = canShowWindows(choice);
    return c;
}

class ToolkitPlatform : public testing::TestWithParam<PlatformCase> {};

// Calls ChoosePlatform with callbacks that answer from the row, so the result depends on neither
// the machine's display nor its installed plugins. The probe callback also notes which displays it
// was asked about, which lets the test catch a needless probe as well as a missing one.
TEST_P(ToolkitPlatform, FollowsThePlatformTheToolkitWouldTry)
{
    const PlatformCase& c = GetParam();
    std::vector<std::string> probed;

    const PlatformChoice choice = ChoosePlatform(
        c.environment,
        [&](const char* display) {
            probed.emplace_back(display);
            return c.xServerAnswers;
        },
        [&](std::string_view name) { return std::find(c.plugins.begin(), c.plugins.end(), name) != c.plugins.end(); });

    EXPECT_EQ(choice, c.choice);
    // A row's two expectations agree, by the default or by withPlugins. AsAsked where X was due
    // therefore fails only the check above, while a mix-up with NoPlatform fails both.
    EXPECT_EQ(canShowWindows(choice), c.canShowWindows);
    EXPECT_EQ(probed, c.probed);
}

// Where the toolkit tries X alone, the process leaves the choice to the
// toolkit's own start: the choice must then ask for nothing of its own.
TEST_P(ToolkitPlatform, WhereTheToolkitTriesXAloneTheChoiceChangesNothing)
{
    const PlatformCase& c = GetParam();
    // This looks at the row's expected choice, to which the test above holds ChoosePlatform. The
    // row for "bogus" with display ":0" expects X, for example, so TriesXAlone has to be false
    // there. Rows where it is false pass with nothing checked.
    if (forms::qt::TriesXAlone(c.environment)) {
        EXPECT_NE(c.choice, PlatformChoice::X);
    }
}

// The question is what would be tried, not whether it would work: with nothing set the answer is
// true, though the table further down expects NoPlatform for that environment. Options after a
// colon do not matter and an empty platform counts as none, but a list makes it false even when it
// starts with xcb.
TEST(TriesXAlone, OnlyWhereNothingButXIsAskedForOrNamed)
{
    struct Case {
        const char* what;
        PlatformEnvironment environment;
        bool xAlone;
    };
    const Case cases[] = {
        {"nothing set", {}, true},
        {"an X display", {.display = ":0"}, true},
        {"the X platform asked for", {.platform = "xcb", .display = ":0"}, true},
        {"the X platform with options", {.platform = "xcb:nograb", .display = ":0"}, true},
        {"an empty platform", {.platform = "", .display = ":0"}, true},
        {"a list of platforms", {.platform = "xcb;wayland", .display = ":0"}, false},
        {"another platform", {.platform = "offscreen"}, false},
        {"a Wayland display", {.display = ":0", .waylandDisplay = "wayland-0"}, false},
        {"a Wayland socket", {.display = ":0", .waylandSocket = "5"}, false},
        {"a Wayland session", {.display = ":0", .sessionType = "wayland"}, false},
        {"an X session", {.display = ":0", .sessionType = "x11"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(forms::qt::TriesXAlone(c.environment), c.xAlone);
    }
}

// The first text of a row becomes the test's name through the function at the end, so it must be
// unique and hold only letters, digits and underscores. X is expected where the toolkit would not
// get to it by itself: "bogus" alone with an answering ":0" gives X, but "bogus;xcb" gives
// AsAsked. On GNOME with a Wayland display, the X plugin and no platform asked for, an answering X
// display gives X and a silent one AsAsked. The desktop must match a whole entry between colons:
// "ubuntu:GNOME" counts, "GNOME-Flashback" does not.
INSTANTIATE_TEST_SUITE_P(
    ToolkitPlatform, ToolkitPlatform,
    testing::Values(
        PlatformCase{"nothing_set", {}, true, false, {}},
        PlatformCase{"x_display_that_answers", {.display = ":0"}, true, true, {":0"}},
        PlatformCase{"x_display_that_does_not_answer", {.display = ":4242"}, false, false, {":4242"}},
        PlatformCase{"empty_x_display", {.display = ""}, true, false, {}},
        PlatformCase{"wayland_display_left_to_the_toolkit", {.waylandDisplay = "wayland-0"}, false, true, {}},
        PlatformCase{"wayland_socket_left_to_the_toolkit", {.waylandSocket = "5"}, false, true, {}},
        PlatformCase{"wayland_session_without_a_compositor_named_falls_back_to_x",
                     {.display = ":1", .sessionType = "wayland"},
                     true,
                     true,
                     {":1"}},
        PlatformCase{
            "xcb_asked_for_without_x_display", {.platform = "xcb", .waylandDisplay = "wayland-0"}, true, false, {}},
        PlatformCase{"xcb_with_options", {.platform = "xcb:nograb", .display = ":2"}, true, true, {":2"}},
        PlatformCase{
            "wayland_asked_for_without_a_compositor", {.platform = "wayland", .display = ":0"}, true, false, {}},
        PlatformCase{
            "wayland_asked_for_with_a_compositor", {.platform = "wayland-egl", .waylandDisplay = "w"}, false, true, {}},
        PlatformCase{"list_falling_back_to_x", {.platform = "wayland;xcb", .display = ":0"}, true, true, {":0"}},
        PlatformCase{"list_with_nothing_reachable", {.platform = "wayland;xcb", .display = ":0"}, false, false, {":0"}},
        PlatformCase{"platform_that_needs_no_server", {.platform = "offscreen"}, false, true, {}},
        PlatformCase{"empty_platform_is_the_default", {.platform = "", .display = ":3"}, true, true, {":3"}},
        withPlugins({"unknown_platform_falls_back_to_x", {.platform = "bogus", .display = ":0"}, true, true, {":0"}},
                    kAllPlugins, PlatformChoice::X),
        withPlugins({"unknown_platform_without_x", {.platform = "bogus", .display = ":0"}, false, false, {":0"}},
                    kAllPlugins, PlatformChoice::NoPlatform),
        withPlugins({"unknown_platform_without_x_display", {.platform = "bogus"}, true, false, {}}, kAllPlugins,
                    PlatformChoice::NoPlatform),
        withPlugins({"wayland_without_its_plugin_falls_back_to_x",
                     {.platform = "wayland", .display = ":0"},
                     true,
                     true,
                     {":0"}},
                    {"xcb"}, PlatformChoice::X),
        withPlugins({"wayland_compositor_without_the_plugin_falls_back_to_x",
                     {.platform = "wayland", .display = ":0", .waylandDisplay = "wayland-0"},
                     true,
                     true,
                     {":0"}},
                    {"xcb"}, PlatformChoice::X),
        withPlugins({"wayland_session_without_the_plugin_is_x_as_asked",
                     {.display = ":0", .waylandDisplay = "wayland-0", .sessionType = "wayland"},
                     true,
                     true,
                     {":0"}},
                    {"xcb"}, PlatformChoice::AsAsked),
        withPlugins({"unloadable_then_x_is_x_as_asked", {.platform = "bogus;xcb", .display = ":0"}, true, true, {":0"}},
                    kAllPlugins, PlatformChoice::AsAsked),
        withPlugins(
            {"unloadable_then_x_without_a_server", {.platform = "bogus;xcb", .display = ":0"}, false, false, {":0"}},
            kAllPlugins, PlatformChoice::NoPlatform),
        withPlugins({"neither_asked_nor_x_plugin_installed", {.platform = "wayland", .display = ":0"}, true, false, {}},
                    {"offscreen"}, PlatformChoice::NoPlatform),
        // GNOME's Wayland session: X, its Xwayland, where one answers.
        withPlugins(
            {"gnome_wayland_session_goes_to_its_xwayland",
             {.display = ":0", .waylandDisplay = "wayland-0", .sessionType = "wayland", .currentDesktop = "GNOME"},
             true,
             true,
             {":0"}},
            kAllPlugins, PlatformChoice::X),
        withPlugins({"gnome_named_among_other_desktops",
                     {.display = ":1", .waylandDisplay = "wayland-0", .currentDesktop = "ubuntu:GNOME"},
                     true,
                     true,
                     {":1"}},
                    kAllPlugins, PlatformChoice::X),
        PlatformCase{"gnome_wayland_session_without_xwayland_stays_on_wayland",
                     {.waylandDisplay = "wayland-0", .sessionType = "wayland", .currentDesktop = "GNOME"},
                     true,
                     true,
                     {}},
        PlatformCase{"gnome_xwayland_that_does_not_answer_leaves_wayland",
                     {.display = ":0", .waylandDisplay = "wayland-0", .currentDesktop = "GNOME"},
                     false,
                     true,
                     {":0"}},
        PlatformCase{"gnome_without_the_x_plugin_stays_on_wayland",
                     {.display = ":0", .waylandDisplay = "wayland-0", .currentDesktop = "GNOME"},
                     true,
                     true,
                     {},
                     {"wayland"}},
        PlatformCase{"gnome_wayland_asked_for_stays_on_wayland",
                     {.platform = "wayland", .display = ":0", .waylandDisplay = "wayland-0", .currentDesktop = "GNOME"},
                     true,
                     true,
                     {}},
        PlatformCase{
            "gnome_x11_session_is_x_as_asked", {.display = ":0", .currentDesktop = "GNOME"}, true, true, {":0"}},
        PlatformCase{"other_wayland_desktop_stays_on_wayland",
                     {.display = ":0", .waylandDisplay = "wayland-0", .currentDesktop = "KDE"},
                     true,
                     true,
                     {}},
        PlatformCase{"desktop_named_like_gnome_is_not_gnome",
                     {.display = ":0", .waylandDisplay = "wayland-0", .currentDesktop = "GNOME-Flashback"},
                     true,
                     true,
                     {}},
        withPlugins({"loadable_platform_that_cannot_show_is_not_replaced",
                     {.platform = "wayland", .display = ":0"},
                     true,
                     false,
                     {}},
                    kAllPlugins, PlatformChoice::NoPlatform)),
    [](const testing::TestParamInfo<PlatformCase>& info) { return info.param.name; });

// Puts the real XServerAnswers behind ChoosePlatform, where the table used fixed answers. The
// plugin callback says yes to every name, so only the probe can turn the choice into NoPlatform.
TEST(ToolkitPlatform, AnXDisplayWithNoServerBehindItShowsNoWindows)
{
    // An X server for display N usually has its socket at /tmp/.X11-unix/XN, so if this path
    // exists the display may have a server after all and the test would prove nothing.
    if (std::filesystem::exists("/tmp/.X11-unix/X4242"))
        GTEST_SKIP() << "an X server listens on :4242";
    PlatformEnvironment environment{.platform = "xcb", .display = ":4242"};
    // Starts empty, and an empty optional is not equal to false, so the check below also fails
    // when the probe was never called.
    std::optional<bool> answered;

    const PlatformChoice choice = ChoosePlatform(
        environment,
        [&](const char* display) {
            answered = XServerAnswers(display);
            return *answered;
        },
        [](std::string_view) { return true; });

    EXPECT_EQ(answered, false);
    EXPECT_EQ(choice, PlatformChoice::NoPlatform);
}

// This asks the real installation, so the result depends on the toolkit the tests run against and
// not on kAllPlugins.
TEST(ToolkitPlatform, FindsTheInstalledPluginsByTheirKeys)
{
    // The toolkit this is built with has the X and the offscreen platforms,
    // and Wayland's generic plugin has a file named otherwise than its key.
    EXPECT_TRUE(PlatformPluginInstalled("xcb"));
    EXPECT_TRUE(PlatformPluginInstalled("offscreen"));
    EXPECT_FALSE(PlatformPluginInstalled("bogus"));
    EXPECT_FALSE(PlatformPluginInstalled(""));
}

} // namespace
