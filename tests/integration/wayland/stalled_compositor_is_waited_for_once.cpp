// The KWin and wlroots candidates share one probe of the compositor: the
// first of them tried connects and reads the registry, and the other takes
// what it told. Run against each Wayland backend's test session, KWin's and
// wlroots'.
#include "BackendUnderTest.h"

#include "platform/display/BackendChoice.h"
#include "platform/display/ServerAnswerLimit.h"
#include "platform/display/linux/WaylandCandidates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <signal.h>

namespace {

using Clock = std::chrono::steady_clock;
using display::wayland::OutputProtocol;

// Shorter than the users' limit; a choice that waited once per backend would
// take two of it.
constexpr auto kLimit = std::chrono::seconds(2);
// Generous against a loaded machine, and still short of two limits.
constexpr auto kWithinOneLimit = kLimit + std::chrono::milliseconds(1500);

// The module's entry, linked in: the programs load the same from their module.
display::wayland::ProbeEntry linkedProbe()
{
    return [](display::ServiceFailure* why) -> display::wayland::ProbedCompositor* {
        return display::wayland::ProbeCompositor(why).release();
    };
}

std::vector<display::BackendCandidate> waylandCandidates()
{
    return display::WaylandCandidates({OutputProtocol::Kwin, OutputProtocol::Wlroots}, linkedProbe, {});
}

const char* nameOf(OutputProtocol protocol)
{
    return protocol == OutputProtocol::Kwin ? "KWin" : "wlroots";
}

TEST(JointProbe, TheBackendOfTheProtocolTheCompositorOffersIsChosen)
{
    const std::unique_ptr<display::DisplayBackend> chosen = display::ChooseDisplayBackend(waylandCandidates());
    EXPECT_STREQ(chosen->name(), nameOf(wayland_test::kProtocolUnderTest));
    DEVMODEA inForce{};
    EXPECT_TRUE(chosen->enumerate(nullptr, ENUM_CURRENT_SETTINGS, inForce));
}

TEST(JointProbe, AStalledCompositorIsWaitedForOnceNotOncePerBackend)
{
    const display::ShorterServerAnswerLimit limit{kLimit};
    ASSERT_NE(wayland_test::CompositorPid(), 0) << "not in a test session";
    ASSERT_EQ(kill(wayland_test::CompositorPid(), SIGSTOP), 0);
    const Clock::time_point started = Clock::now();
    const std::unique_ptr<display::DisplayBackend> chosen = display::ChooseDisplayBackend(waylandCandidates());
    const Clock::duration took = Clock::now() - started;
    ASSERT_EQ(kill(wayland_test::CompositorPid(), SIGCONT), 0);

    EXPECT_STREQ(chosen->name(), "none");
    EXPECT_EQ(chosen->failure(), display::ServiceFailure::TimedOut);
    EXPECT_GE(took, kLimit);
    EXPECT_LT(took, kWithinOneLimit);
}

} // namespace
