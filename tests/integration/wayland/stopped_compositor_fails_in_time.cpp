// A compositor that stops answering (stopped with SIGSTOP) between calls makes
// each call fail once the answer limit has passed, never hang, and say that no
// answer came; nothing is changed.
// Run against each Wayland backend's test session, KWin's and wlroots'.
#include "BackendUnderTest.h"

#include "platform/display/DisplayBackend.h"
#include "platform/display/ServerAnswerLimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <signal.h>

namespace {

using Clock = std::chrono::steady_clock;

// Shorter than the users' limit, so that each call waits a second, not five.
constexpr auto kLimit = std::chrono::seconds(1);
// Generous against a loaded machine, and still far from a hang.
constexpr auto kWithin = kLimit * 3;

TEST(StoppedCompositor, EachCallFailsWithinTheLimitAndTellsNoAnswer)
{
    const display::ShorterServerAnswerLimit limit{kLimit};
    ASSERT_NE(wayland_test::CompositorPid(), 0) << "not in a test session";
    std::unique_ptr<display::DisplayBackend> backend = wayland_test::ConnectBackendUnderTest();
    ASSERT_NE(backend, nullptr);
    DEVMODEA inForce{};
    ASSERT_TRUE(backend->enumerate(nullptr, ENUM_CURRENT_SETTINGS, inForce));
    DEVMODEA other{};
    ASSERT_TRUE(backend->enumerate(nullptr, 1, other));

    ASSERT_EQ(kill(wayland_test::CompositorPid(), SIGSTOP), 0);
    struct Call {
        const char* what;
        std::function<bool()> failsAsItShould;
    };
    const Call calls[] = {
        {"listing",
         [&] {
             DEVMODEA record{};
             return backend->enumerate(nullptr, 0, record) == 0;
         }},
        {"test", [&] { return backend->change(other, CDS_TEST) == DISP_CHANGE_FAILED; }},
        {"set", [&] { return backend->change(other, 0) == DISP_CHANGE_FAILED; }},
        {"displays", [&] { return backend->displays().empty(); }},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.what);
        const Clock::time_point started = Clock::now();
        EXPECT_TRUE(call.failsAsItShould());
        EXPECT_LT(Clock::now() - started, kWithin);
        EXPECT_EQ(backend->failure(), display::ServiceFailure::TimedOut);
    }
    ASSERT_EQ(kill(wayland_test::CompositorPid(), SIGCONT), 0);

    // The stalled connection is not used again; a new one finds the mode unchanged.
    std::unique_ptr<display::DisplayBackend> fresh = wayland_test::ConnectBackendUnderTest();
    ASSERT_NE(fresh, nullptr);
    DEVMODEA after{};
    ASSERT_TRUE(fresh->enumerate(nullptr, ENUM_CURRENT_SETTINGS, after));
    EXPECT_EQ(after.dmPelsWidth, inForce.dmPelsWidth);
    EXPECT_EQ(after.dmPelsHeight, inForce.dmPelsHeight);
    EXPECT_EQ(after.serviceMilliHz, inForce.serviceMilliHz);
}

} // namespace
