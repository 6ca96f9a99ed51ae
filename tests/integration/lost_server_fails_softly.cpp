// Without a server, or when the server goes away under an open connection, the
// service fails with its codes and never takes the process down.
#include "DisplayOracle.h"

#include "platform/display/x11/RandrDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

using namespace display::x11;


namespace {

const std::string kTestDisplay =
    (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "tools" / "test-display").string();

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
        EXPECT_EQ(RandrDisplay::connect(name), nullptr);
    }
}

TEST(LostServerFailsSoftly, ConnectingToAScreenTheServerLacksGivesNoDisplay)
{
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr);
    const std::string name = std::string(display) + ".7";
    EXPECT_EQ(RandrDisplay::connect(name.c_str()), nullptr);
}

// A private server of this test's own, so that stopping it disturbs nothing else.
class ServerGoneUnderAnOpenConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto [started, ok] = oracle::Run(kTestDisplay + " start");
        ASSERT_TRUE(ok) << "could not start a server";
        std::istringstream(started) >> displayName_ >> pid_;
        ASSERT_FALSE(displayName_.empty());
    }

    void TearDown() override { stopServer(); }

    void stopServer()
    {
        if (!pid_.empty())
            oracle::Run(kTestDisplay + " stop " + pid_);
        pid_.clear();
    }

    std::string displayName_;
    std::string pid_;
};

TEST_F(ServerGoneUnderAnOpenConnection, QueriesFailAndChangesReturnFailed)
{
    const std::unique_ptr<RandrDisplay> display = RandrDisplay::connect(displayName_.c_str());
    ASSERT_NE(display, nullptr);
    DEVMODEA listed{};
    ASSERT_TRUE(display->enumerate(nullptr, 1, listed));
    listed.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;

    stopServer();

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
    }
    EXPECT_GT(display->traffic().requests, 0u);
}

} // namespace
