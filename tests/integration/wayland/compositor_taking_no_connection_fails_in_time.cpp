// A compositor that has stopped (SIGSTOP) while clients went on connecting to
// it, until its queue of connections is full, takes no new connection: the
// program's own connect gives up once the answer limit has passed, and says
// that no answer came, so that the choice of a backend ends there.
// Run against each Wayland backend's test session, KWin's and wlroots'.
#include "BackendUnderTest.h"

#include "platform/display/ServerAnswerLimit.h"
#include "platform/display/wayland/ProbeCompositor.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Shorter than the users' limit, so that the case waits a second, not five.
constexpr auto kLimit = std::chrono::seconds(1);
// Generous against a loaded machine, and still far from a hang.
constexpr auto kWithin = kLimit * 3;

// The session's socket, connected without waiting; -1 once the compositor's
// queue of connections is full.
int connectWithoutWaiting()
{
    const std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + std::getenv("WAYLAND_DISPLAY");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), std::min(path.size() + 1, sizeof address.sun_path - 1));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

TEST(CompositorTakingNoConnection, TheConnectFailsWithinTheLimitAndTellsNoAnswer)
{
    const display::ShorterServerAnswerLimit limit{kLimit};
    ASSERT_NE(wayland_test::CompositorPid(), 0) << "not in a test session";
    ASSERT_NE(wayland_test::ConnectBackendUnderTest(), nullptr);

    ASSERT_EQ(kill(wayland_test::CompositorPid(), SIGSTOP), 0);
    std::vector<int> waiting;
    for (int fd = connectWithoutWaiting(); fd >= 0 && waiting.size() < 4096; fd = connectWithoutWaiting())
        waiting.push_back(fd);
    const Clock::time_point started = Clock::now();
    display::ServiceFailure why = display::ServiceFailure::None;
    const bool connected = display::wayland::ProbeCompositor(&why) != nullptr;
    const Clock::duration waited = Clock::now() - started;
    for (const int fd : waiting)
        close(fd);
    ASSERT_EQ(kill(wayland_test::CompositorPid(), SIGCONT), 0);

    EXPECT_LT(waiting.size(), 4096U) << "the queue never filled";
    EXPECT_FALSE(connected);
    EXPECT_LT(waited, kWithin);
    EXPECT_EQ(why, display::ServiceFailure::TimedOut);
    // Woken, the compositor takes connections again.
    EXPECT_NE(wayland_test::ConnectBackendUnderTest(), nullptr);
}

} // namespace
