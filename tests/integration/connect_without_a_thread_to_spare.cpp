// Connecting waits for the server on a thread of its own, so that a server that
// never answers is given up in time. A process that may start no more threads
// connects all the same, without that limit, rather than not at all. The
// process here is held to no more threads for real: as a user other than root
// (whom the kernel does not hold to it), with a process limit of 0.
#include "platform/display/x11/XcbConnectWithin.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <thread>

using display::x11::XcbConnectAttempt;
using display::x11::XcbConnectWithin;

namespace {

// The user that the case runs as when the tests run as root.
constexpr uid_t kNobody = 65534;

enum Outcome { kConnected = 0, kCannotDropRoot, kCannotLimit, kThreadStarted, kNotConnected };

// Runs in a process of its own: the limit stays with it.
[[noreturn]] void connectWithoutAThreadToSpare()
{
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
        _exit(kCannotDropRoot);
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0)
        _exit(kCannotLimit);
    try {
        std::thread([] {}).join();
        _exit(kThreadStarted);
    } catch (const std::system_error&) {
    }
    const XcbConnectAttempt attempt = XcbConnectWithin(nullptr, std::chrono::seconds(5));
    const bool connected = attempt.connection != nullptr && xcb_connection_has_error(attempt.connection) == 0;
    _exit(connected ? kConnected : kNotConnected);
}

TEST(ConnectingWithoutAThreadToSpare, ConnectsAllTheSame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(connectWithoutAThreadToSpare(), testing::ExitedWithCode(kConnected), "")
        << "exit codes: " << kCannotDropRoot << " could not leave root, " << kCannotLimit
        << " could not set the limit, " << kThreadStarted << " a thread started all the same, " << kNotConnected
        << " did not connect";
}

} // namespace
