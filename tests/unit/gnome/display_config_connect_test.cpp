// Where there is no session bus, or no GNOME on it, the GNOME backend is not
// available, and finding that out starts no bus and waits for nothing.
#include "platform/display/ServerAnswerLimit.h"
#include "platform/display/ServiceFailure.h"
#include "platform/display/gnome/MutterDisplay.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using display::gnome::MutterDisplay;

namespace {

// Sets the bus's environment for one test and puts the old one back.
class BusEnvironment : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kNames)
            if (const char* value = std::getenv(name))
                saved_.emplace_back(name, value);
        char scratch[] = "/tmp/bus-env-test.XXXXXX";
        ASSERT_NE(mkdtemp(scratch), nullptr);
        runtime_ = scratch;
    }
    void TearDown() override
    {
        for (const char* name : kNames)
            unsetenv(name);
        for (const auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
        std::filesystem::remove_all(runtime_);
    }

    static void Set(const char* name, const char* value)
    {
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

    static constexpr const char* kNames[] = {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"};
    std::vector<std::pair<std::string, std::string>> saved_;
    std::string runtime_;
};

TEST_F(BusEnvironment, WithoutASessionBusThereIsNoGnomeDisplay)
{
    struct Case {
        const char* what;
        const char* address;
        bool privateRuntime;
    };
    const Case cases[] = {
        {"no address, no runtime folder", nullptr, false},
        {"no address, a runtime folder without a bus", nullptr, true},
        {"an empty address", "", true},
        {"an address that would start a bus", "autolaunch:", true},
        {"a bus that is not there", "unix:path=/nonexistent/bus", true},
        {"an address that is no address", "not an address", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set("DBUS_SESSION_BUS_ADDRESS", c.address);
        Set("XDG_RUNTIME_DIR", c.privateRuntime ? runtime_.c_str() : nullptr);
        display::ServiceFailure why = display::ServiceFailure::None;
        EXPECT_EQ(MutterDisplay::connect({}, &why), nullptr);
        EXPECT_EQ(why, display::ServiceFailure::NoServer) << "nothing is there: the next backend is tried";
    }
}

TEST_F(BusEnvironment, ABusThatTakesNoPartInTheHandshakeIsGivenUpInTime)
{
    struct Case {
        const char* what;
        bool queueFull;
    };
    const Case cases[] = {
        // The connection is made, and the bus's side of the handshake never comes.
        {"a bus that takes the connection and says nothing", false},
        // Stopped while clients went on connecting: a new one is refused at once.
        {"a bus whose queue of connections is full", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A listening socket that never accepts.
        const std::string path = runtime_ + (c.queueFull ? "/full-bus" : "/silent-bus");
        const int silent = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(silent, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof where.sun_path);
        std::memcpy(where.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(bind(silent, reinterpret_cast<const sockaddr*>(&where), sizeof where), 0);
        ASSERT_EQ(listen(silent, c.queueFull ? 0 : 4), 0);
        std::vector<int> waiting;
        while (c.queueFull && waiting.size() < 64) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ASSERT_GE(fd, 0);
            if (connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
                close(fd);
                break;
            }
            waiting.push_back(fd);
        }
        Set("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str());

        // Shorter than the users' limit, so that the case waits a second, not five.
        constexpr auto kLimit = std::chrono::seconds(1);
        const display::ShorterServerAnswerLimit limit(kLimit);
        const auto start = std::chrono::steady_clock::now();
        display::ServiceFailure why = display::ServiceFailure::None;
        EXPECT_EQ(MutterDisplay::connect({}, &why), nullptr);
        const auto waited = std::chrono::steady_clock::now() - start;
        for (const int fd : waiting)
            close(fd);
        close(silent);
        EXPECT_GE(waited, kLimit - std::chrono::milliseconds(100));
        EXPECT_LT(waited, kLimit + std::chrono::seconds(3));
        // The session's bus is there and stalls: the choice ends there, and
        // does not go on to RandR, which under GNOME's X11 session would set a
        // mode behind the desktop's back and under its Wayland one list
        // XWayland's.
        EXPECT_EQ(why, display::ServiceFailure::TimedOut);
    }
}

} // namespace
