// Without a server, or when the server goes away under an open connection, the
// service fails with its codes, never takes the process down, and tells that
// the server is gone; changeres then says so rather than taking the failed
// calls for answers about the modes.
#include "DisplayOracle.h"
#include "PrivateServer.h"

#include "cli/Changeres.h"
#include "platform/display/x11/RandrDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using namespace display::x11;
using display::ServiceFailure;

namespace {

bool serverListensOn(int number)
{
    struct stat info;
    return stat(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), &info) == 0;
}

TEST(LostServerFailsSoftly, ConnectingWhereThereIsNoServerGivesNoDisplay)
{
    for (int number : {4242, 4243}) {
        if (serverListensOn(number))
            GTEST_SKIP() << "a server listens on display " << number;
    }
    for (const char* name : {":4242", "unix:4243", ":4242.0"}) {
        SCOPED_TRACE(name);
        ServiceFailure why = ServiceFailure::None;
        EXPECT_EQ(RandrDisplay::connect(name, &why), nullptr);
        EXPECT_EQ(why, ServiceFailure::NoServer);
    }
}

TEST(LostServerFailsSoftly, ConnectingToAScreenTheServerLacksGivesNoDisplay)
{
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr);
    const std::string name = std::string(display) + ".7";
    EXPECT_EQ(RandrDisplay::connect(name.c_str()), nullptr);
}

TEST(LostServerFailsSoftly, AServerWithoutRandrIsOneWithoutModeSetting)
{
    oracle::PrivateServer server("--no-randr");
    ASSERT_TRUE(server.started()) << "could not start Xvfb";
    ServiceFailure why = ServiceFailure::None;
    EXPECT_EQ(RandrDisplay::connect(server.displayName().c_str(), &why), nullptr);
    EXPECT_EQ(why, ServiceFailure::NoModeSetting);
}

TEST(LostServerFailsSoftly, QueriesFailAndChangesReturnFailed)
{
    oracle::PrivateServer server;
    ASSERT_TRUE(server.started()) << "could not start a server";
    const std::unique_ptr<RandrDisplay> display = RandrDisplay::connect(server.displayName().c_str());
    ASSERT_NE(display, nullptr);
    DEVMODEA listed{};
    ASSERT_TRUE(display->enumerate(nullptr, 1, listed));
    listed.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    EXPECT_EQ(display->failure(), ServiceFailure::None);

    server.stop();

    // A set comes first, as it is the call that writes to the server before
    // it reads from it; the second round follows queries.
    DEVMODEA record{};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first calls" : "later calls");
        for (DWORD flags : {DWORD{0}, CDS_UPDATEREGISTRY, CDS_TEST}) {
            DEVMODEA copy = listed;
            EXPECT_EQ(display->change(copy, flags), DISP_CHANGE_FAILED) << "flags " << flags;
        }
        EXPECT_FALSE(display->enumerate(nullptr, ENUM_CURRENT_SETTINGS, record));
        EXPECT_FALSE(display->enumerate(nullptr, 0, record));
        EXPECT_FALSE(display->enumerate("DUMMY0", 0, record));
        EXPECT_EQ(display->failure(), ServiceFailure::ServerGone);
    }
    EXPECT_GT(display->traffic().requests, 0u);
}

// A command of changeres that is waiting for the server, held by another
// client, when the server goes away.
struct LostCase {
    const char* what;
    std::vector<std::string> arguments; // "RATE" stands for the exact rate of mode 0
    bool listedBefore; // the modes were read before the server was held, as they are by a walk that matched
};

void PrintTo(const LostCase& c, std::ostream* os)
{
    *os << c.what;
}

class ServerLostInTheMiddleOfACommand : public testing::TestWithParam<LostCase> {};

TEST_P(ServerLostInTheMiddleOfACommand, IsToldAsAServerThatWentAway)
{
    const LostCase& c = GetParam();
    oracle::PrivateServer server;
    ASSERT_TRUE(server.started()) << "could not start a server";
    const std::unique_ptr<RandrDisplay> display = RandrDisplay::connect(server.displayName().c_str());
    ASSERT_NE(display, nullptr);
    display::ScopedDisplayBackend guard(*display);
    DEVMODEA first{};
    if (c.listedBefore) {
        ASSERT_TRUE(display->enumerate(nullptr, 0, first));
    }
    char rate[32];
    std::snprintf(rate, sizeof rate, "%u.%03u", first.serviceMilliHz / 1000, first.serviceMilliHz % 1000);
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments)
        if (argument == "RATE")
            argument = rate;

    server.changeBehindTheDisplaysBack();
    oracle::ServerHeldByAnotherClient holder(server, 60);
    ASSERT_TRUE(holder.held());
    std::thread stopper([&server] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        server.stop();
    });
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunChangeres(arguments, out, err);
    stopper.join();

    EXPECT_EQ(status, ChangeresNoDisplay);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "changeres: the display server went away\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ServerLostInTheMiddleOfACommand, ServerLostInTheMiddleOfACommand,
    testing::Values(LostCase{"list", {"list"}, false}, LostCase{"current", {"current"}, false},
                    LostCase{"set", {"set", "1024x768, 32 Bits, 60 Hz"}, true},
                    LostCase{"set_test", {"set", "--test", "1024x768, 32 Bits, 60 Hz"}, true},
                    LostCase{"restore",
                             {"restore", "--output", "DUMMY0", "--mode", "1024x768", "--refresh", "RATE"},
                             true}),
    [](const testing::TestParamInfo<LostCase>& info) { return std::string(info.param.what); });
// clang-format on

} // namespace
