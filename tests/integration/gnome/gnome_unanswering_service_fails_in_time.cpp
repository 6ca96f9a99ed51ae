// A desktop that stops answering (its compositor stopped with SIGSTOP) makes
// the service's calls fail once the reply timeout has passed, never hang, and
// say that no answer came; when it answers again, so does the service.
#include "GnomeSessionTest.h"

#include "modes/ModeChange.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/ServerAnswerLimit.h"
#include "platform/display/gnome/DisplayConfigClient.h"
#include "platform/display/gnome/MutterDisplay.h"

#include <chrono>
#include <signal.h>

using namespace gnome_session;

namespace {

using Clock = std::chrono::steady_clock;

// Shorter than the users' limit, so that each call waits a second, not five.
constexpr auto kLimit = std::chrono::seconds(1);
// Generous against a loaded machine, and still far from a hang.
constexpr auto kWithin = kLimit * 3;

class UnansweringService : public testing::Test {
protected:
    // In force before SetUp connects.
    display::ShorterServerAnswerLimit limit_{kLimit};

    void SetUp() override
    {
        ASSERT_NE(CompositorPid(), 0) << "not in a test session";
        backend_ = display::gnome::MutterDisplay::connect();
        ASSERT_NE(backend_, nullptr);
        guard_ = std::make_unique<display::ScopedDisplayBackend>(*backend_);
        inForce_ = ModeInForce();
        ASSERT_EQ(kill(CompositorPid(), SIGSTOP), 0);
    }

    void TearDown() override
    {
        kill(CompositorPid(), SIGCONT);
        guard_.reset();
        backend_.reset();
    }

    std::unique_ptr<display::gnome::MutterDisplay> backend_;
    std::unique_ptr<display::ScopedDisplayBackend> guard_;
    DEVMODEA inForce_{};
};

TEST_F(UnansweringService, EveryCallFailsWithinTheTimeoutThenWorksAgain)
{
    DEVMODEA record = inForce_;
    record.dmFields = kModeChangeFields;
    struct Call {
        const char* what;
        std::function<bool()> failed;
    };
    const Call calls[] = {
        {"a query of the mode in force",
         [] {
             DEVMODEA r{};
             return !EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &r);
         }},
        {"a query of mode 0",
         [] {
             DEVMODEA r{};
             return !EnumDisplaySettingsA(nullptr, 0, &r);
         }},
        {"a test", [&record] { return ChangeDisplaySettingsA(&record, CDS_TEST) == DISP_CHANGE_FAILED; }},
        {"a set", [&record] { return ChangeDisplaySettingsA(&record, CDS_UPDATEREGISTRY) == DISP_CHANGE_FAILED; }},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.what);
        const Clock::time_point start = Clock::now();
        EXPECT_TRUE(call.failed());
        EXPECT_LT(Clock::now() - start, kWithin);
        EXPECT_EQ(display::LastServiceFailure(), display::ServiceFailure::TimedOut);
    }
    // The service is still on the bus, so the desktop is still GNOME, and no
    // other backend may change its display behind its back.
    const Clock::time_point start = Clock::now();
    const std::unique_ptr<display::gnome::MutterDisplay> another = display::gnome::MutterDisplay::connect();
    EXPECT_LT(Clock::now() - start, kWithin);
    ASSERT_NE(another, nullptr);
    DEVMODEA queried{};
    EXPECT_FALSE(another->enumerate(nullptr, 0, queried));

    ASSERT_EQ(kill(CompositorPid(), SIGCONT), 0);
    const DEVMODEA again = ModeInForce();
    EXPECT_EQ(again.serviceMilliHz, inForce_.serviceMilliHz);
    EXPECT_EQ(again.dmPelsWidth, inForce_.dmPelsWidth);
    EXPECT_EQ(ChangeDisplaySettingsA(&record, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(display::LastServiceFailure(), display::ServiceFailure::None);
}

// The window lists as a listing does: the mode in force, then the walk. The
// walk takes what that query could not read, so the listing waits once.
TEST_F(UnansweringService, AListingWaitsForOneAnswer)
{
    const Clock::time_point start = Clock::now();
    DEVMODEA record{};
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &record));
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 0, &record));
    EXPECT_LT(Clock::now() - start, kLimit * 2) << "each wait takes the whole limit";
    EXPECT_EQ(display::LastServiceFailure(), display::ServiceFailure::TimedOut);
}

} // namespace
