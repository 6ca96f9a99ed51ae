// Where there is no session bus, or no GNOME on it, the GNOME backend is not
// available, and finding that out starts no bus and waits for nothing.
#include "platform/display/gnome/MutterDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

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
        EXPECT_EQ(MutterDisplay::connect(), nullptr);
    }
}

} // namespace
