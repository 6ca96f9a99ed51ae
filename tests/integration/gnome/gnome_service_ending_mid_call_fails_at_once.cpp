// A compositor that ends while a call waits for its reply (it was paused, then
// killed) fails that call at once, and the service says the server has gone,
// not that it did not answer in time.
#include "GnomeSessionTest.h"

#include "platform/display/DisplayBackend.h"
#include "platform/display/ServiceFailure.h"
#include "platform/display/gnome/MutterDisplay.h"

#include <chrono>
#include <signal.h>
#include <thread>

using namespace gnome_session;

namespace {

TEST(ServiceEndingMidCall, TheWaitingCallFailsAtOnceAndSaysTheServerWentAway)
{
    ASSERT_NE(CompositorPid(), 0) << "not in a test session";
    const std::unique_ptr<display::gnome::MutterDisplay> backend = display::gnome::MutterDisplay::connect();
    ASSERT_NE(backend, nullptr);
    const display::ScopedDisplayBackend guard(*backend);

    ASSERT_EQ(kill(CompositorPid(), SIGSTOP), 0);
    std::thread killer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        kill(CompositorPid(), SIGKILL);
    });
    const auto start = std::chrono::steady_clock::now();
    DEVMODEA queried{};
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &queried));
    const auto waited = std::chrono::steady_clock::now() - start;
    killer.join();

    EXPECT_LT(waited, display::kServerAnswerLimit);
    EXPECT_EQ(display::LastServiceFailure(), display::ServiceFailure::ServerGone);
}

} // namespace
