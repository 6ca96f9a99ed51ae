// GNOME is looked for only where the session's environment says it may be
// there; elsewhere nothing is loaded and no bus is asked.
#include "platform/display/linux/DesktopSession.h"

#include "tests/unit/autostart/ScopedEnv.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using autostart_tests::ScopedEnv;

// Each row sets the three environment variables the answer depends on and asks again, in the same
// process. An answer kept from an earlier row would therefore be noticed.
TEST(DesktopSession, MayBeGnomeOnlyWhereTheSessionNamesGnomeAndABus)
{
    // mkdtemp writes the folder's final name over the six X, so this must be a writable array and
    // not a pointer to a literal.
    char scratch[] = "/tmp/desktop-session-test.XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    // The two folders differ only in whether they hold a socket named bus.
    const std::string withBus = std::string(scratch) + "/with-bus";
    const std::string withoutBus = std::string(scratch) + "/without-bus";
    std::filesystem::create_directory(withBus);
    std::filesystem::create_directory(withoutBus);
    // A socket where a session's bus would be; nothing listens on it, and
    // nothing may connect to it.
    const int bus = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(bus, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    const std::string busPath = withBus + "/bus";
    // The copy includes the terminating zero. The path has 45 characters, well within the 108
    // bytes that Linux gives sun_path.
    std::memcpy(where.sun_path, busPath.c_str(), busPath.size() + 1);
    // Binding is what creates the socket's file; without a call to listen, a connection to it
    // would be refused.
    ASSERT_EQ(bind(bus, reinterpret_cast<const sockaddr*>(&where), sizeof where), 0);

    struct Case {
        const char* what;
        // A list separated by colons, compared item by item: "GNOME-Flashback:GNOME" counts for
        // its second item, while "GNOME-Classic" has no item that is exactly GNOME.
        const char* desktops;
        const char* busAddress;
        bool busInRuntimeFolder;
        bool mayBeGnome;
    };
    // clang-format off
    const Case cases[] = {
        {"GNOME with a bus address",                "GNOME",                 "unix:path=/run/bus", false, true},
        {"GNOME with the bus in the runtime folder", "GNOME",                 nullptr,              true,  true},
        {"GNOME among others",                      "ubuntu:GNOME",          "unix:path=/run/bus", false, true},
        {"a desktop built on GNOME's",             "GNOME-Flashback:GNOME", "unix:path=/run/bus", false, true},
        {"GNOME without a bus",                     "GNOME",                 nullptr,              false, false},
        {"GNOME with an empty bus address",         "GNOME",                 "",                   false, false},
        {"no desktop named",                        nullptr,                 "unix:path=/run/bus", true,  false},
        {"an empty list",                           "",                      "unix:path=/run/bus", true,  false},
        {"another desktop",                         "XFCE",                  "unix:path=/run/bus", true,  false},
        {"a name that only holds GNOME",            "GNOME-Classic",         "unix:path=/run/bus", true,  false},
        {"another case",                            "gnome",                 "unix:path=/run/bus", true,  false},
        {"an empty item beside another desktop",    "KDE:",                  "unix:path=/run/bus", true,  false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The three settings live until the end of the round, so no row sees the environment of
        // the one before.
        const ScopedEnv desktops("XDG_CURRENT_DESKTOP", c.desktops);
        const ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", c.busAddress);
        const ScopedEnv runtime("XDG_RUNTIME_DIR", (c.busInRuntimeFolder ? withBus : withoutBus).c_str());
        EXPECT_EQ(display::MayBeGnomeSession(), c.mayBeGnome);
    }
    close(bus);
    // Closing a bound socket leaves its file behind; it goes with the folders here.
    std::filesystem::remove_all(scratch);
}

} // namespace
