// A compositor that ends between calls (killed outright) makes each call fail
// at once, saying that the connection broke, never hang.
// Run against each Wayland backend's test session, KWin's and wlroots'.
#include "BackendUnderTest.h"

#include "platform/display/DisplayBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <signal.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Far below the answer limit: the broken connection is seen, not waited out.
constexpr auto kAtOnce = std::chrono::seconds(2);

TEST(KilledCompositor, EachCallFailsAtOnceAndTellsTheConnectionBroke)
{
    ASSERT_NE(wayland_test::CompositorPid(), 0) << "not in a test session";
    std::unique_ptr<display::DisplayBackend> backend = wayland_test::ConnectBackendUnderTest();
    ASSERT_NE(backend, nullptr);
    DEVMODEA other{};
    ASSERT_TRUE(backend->enumerate(nullptr, 1, other));

    ASSERT_EQ(kill(wayland_test::CompositorPid(), SIGKILL), 0);
    // The kernel closes the compositor's end of the socket as it goes: until
    // then a listing may still be answered.
    const Clock::time_point deadline = Clock::now() + kAtOnce;
    for (DEVMODEA record{}; backend->enumerate(nullptr, 0, record) != 0 && Clock::now() < deadline; record = {})
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    const Clock::time_point started = Clock::now();
    DEVMODEA record{};
    EXPECT_EQ(backend->enumerate(nullptr, 0, record), 0);
    EXPECT_EQ(backend->change(other, CDS_TEST), DISP_CHANGE_FAILED);
    EXPECT_EQ(backend->change(other, 0), DISP_CHANGE_FAILED);
    EXPECT_TRUE(backend->displays().empty());
    EXPECT_LT(Clock::now() - started, kAtOnce);
    EXPECT_EQ(backend->failure(), display::ServiceFailure::ServerGone);
    EXPECT_EQ(wayland_test::ConnectBackendUnderTest(), nullptr);
}

} // namespace
