// A server that stops answering (here: paused with SIGSTOP) holds the service
// up for no longer than its answer limit: the call fails, the connection is
// given up so that later calls fail at once, nothing is changed, and the
// window comes up with an empty list, silently. The stalls are timed against a
// limit shorter than the users', so that a case waits a second, not five. A
// server held by another client for a moment is waited out, within the users'
// limit.
#include "DisplayOracle.h"
#include "PrivateServer.h"

#include "cli/Changeres.h"
#include "platform/display/ServerAnswerLimit.h"
#include "platform/display/autostart/ModeStore.h"
#include "platform/display/x11/RandrDisplay.h"
#include "platform/forms/TApplication.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

using namespace display::x11;
using display::ServiceFailure;
using display::autostart::AutostartEntryPath;
using Clock = std::chrono::steady_clock;

namespace {

// The limit the stalls are timed against.
constexpr auto kLimit = std::chrono::seconds(1);
// What may come on top of the limit: the test's own work and a slow machine.
constexpr auto kSlack = std::chrono::seconds(3);
// What a call to a connection already given up may take.
constexpr auto kAtOnce = std::chrono::milliseconds(200);

class ServerOfItsOwn : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.started()) << "could not start a server";
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/stalled-server.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        configHome_ = pattern;
        ASSERT_EQ(setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1), 0);
        display_ = RandrDisplay::connect(server_.displayName().c_str());
        ASSERT_NE(display_, nullptr);
    }

    void TearDown() override
    {
        server_.resume();
        unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(configHome_, ignored);
    }

    // The mode in force as xrandr sees it, with a limit of its own: a server
    // still held would keep it from answering.
    std::string ModeInForce()
    {
        const auto [state, answered] = server_.run("timeout 10 xrandr --current | grep '\\*'");
        EXPECT_TRUE(answered) << "the server did not answer xrandr";
        return state;
    }

    oracle::PrivateServer server_;
    std::filesystem::path configHome_;
    std::unique_ptr<RandrDisplay> display_;
};

class StalledServer : public ServerOfItsOwn {
protected:
    // In force before SetUp connects.
    display::ShorterServerAnswerLimit limit_{kLimit};
};

class HeldServer : public ServerOfItsOwn {};

template <class Call>
Clock::duration Timed(Call call)
{
    const Clock::time_point start = Clock::now();
    call();
    return Clock::now() - start;
}

TEST_F(StalledServer, AQueryGivesUpAfterTheLimitAndLaterCallsFailAtOnce)
{
    server_.changeBehindTheDisplaysBack();
    server_.pause();
    DEVMODEA record{};
    const Clock::duration waited = Timed([&] { EXPECT_FALSE(display_->enumerate(nullptr, 0, record)); });
    EXPECT_GE(waited, kLimit);
    EXPECT_LT(waited, kLimit + kSlack);
    EXPECT_EQ(display_->failure(), ServiceFailure::TimedOut);

    server_.resume();
    EXPECT_LT(Timed([&] { EXPECT_FALSE(display_->enumerate(nullptr, ENUM_CURRENT_SETTINGS, record)); }), kAtOnce);
    DEVMODEA copy{};
    copy.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    EXPECT_LT(Timed([&] { EXPECT_EQ(display_->change(copy, CDS_UPDATEREGISTRY), DISP_CHANGE_FAILED); }), kAtOnce);
    EXPECT_EQ(display_->failure(), ServiceFailure::TimedOut) << "a connection given up stays so";
}

TEST_F(StalledServer, ASetThatGetsNoAnswerChangesNothing)
{
    const std::string before = ModeInForce();
    DEVMODEA record{};
    for (DWORD modeNumber = 0; display_->enumerate(nullptr, modeNumber, record); ++modeNumber)
        if (record.dmPelsWidth == 800)
            break;
    ASSERT_EQ(record.dmPelsWidth, 800u);
    record.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;

    server_.pause();
    const Clock::duration waited =
        Timed([&] { EXPECT_EQ(display_->change(record, CDS_UPDATEREGISTRY), DISP_CHANGE_FAILED); });
    EXPECT_LT(waited, kLimit + kSlack);
    EXPECT_EQ(display_->failure(), ServiceFailure::TimedOut);

    server_.resume();
    EXPECT_EQ(ModeInForce(), before) << "and the server is not left held";
    EXPECT_FALSE(std::filesystem::exists(AutostartEntryPath()));
}

TEST_F(StalledServer, ChangeresSaysTheServerDidNotAnswer)
{
    display::ScopedDisplayBackend guard(*display_);
    server_.changeBehindTheDisplaysBack();
    server_.pause();
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunChangeres({"list"}, out, err), ChangeresNoAnswer);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "changeres: the display server did not answer within 5 s\n");
}

TEST_F(StalledServer, ConnectingGivesUpAfterTheLimit)
{
    server_.pause();
    ServiceFailure why = ServiceFailure::None;
    const Clock::duration waited =
        Timed([&] { EXPECT_EQ(RandrDisplay::connect(server_.displayName().c_str(), &why), nullptr); });
    EXPECT_EQ(why, ServiceFailure::TimedOut);
    EXPECT_GE(waited, kLimit);
    EXPECT_LT(waited, kLimit + kSlack);
}

TEST_F(StalledServer, TheWindowComesUpWithAnEmptyListAndChangeDoesNothing)
{
    // The widgets need no display server; the modes come from the stalled one.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "stalled_server_times_out";
    char* argv[] = {name, nullptr};
    TApplication application(argc, argv);
    Application = &application;
    display::ScopedDisplayBackend guard(*display_);
    server_.changeBehindTheDisplaysBack();
    server_.pause();

    std::unique_ptr<TForm1> window;
    EXPECT_LT(Timed([&] { window = std::make_unique<TForm1>(Application); }), kLimit + kSlack);
    EXPECT_EQ(window->ComboBox1->Items->Count(), 0);
    EXPECT_LT(Timed([&] { window->Button1Click(nullptr); }), kAtOnce);

    server_.resume();
    EXPECT_FALSE(std::filesystem::exists(AutostartEntryPath()));
    window.reset();
    Application = nullptr;
}

// Another client's grab of a second is no stall: the service waits it out.
TEST_F(HeldServer, ForAMomentIsWaitedOut)
{
    {
        oracle::ServerHeldByAnotherClient holder(server_, 1);
        ASSERT_TRUE(holder.held());
        DEVMODEA record{};
        EXPECT_TRUE(display_->enumerate(nullptr, ENUM_CURRENT_SETTINGS, record));
        EXPECT_EQ(display_->failure(), ServiceFailure::None);
    }
    {
        oracle::ServerHeldByAnotherClient holder(server_, 1);
        ASSERT_TRUE(holder.held());
        EXPECT_NE(RandrDisplay::connect(server_.displayName().c_str()), nullptr) << "connecting waits it out too";
    }
}

} // namespace
