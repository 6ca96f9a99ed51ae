// WaylandDisplay, the part both Wayland backends share, over a fake
// OutputClient: which output a record names and what the displays say, for
// states the test compositors cannot be made to show.
#include "platform/display/wayland/WaylandDisplay.h"

#include "tests/unit/wayland/FakeOutputClient.h"
#include "tests/unit/wayland/HandBuiltOutputs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace display;
using namespace display::wayland;
using wayland_tests::FakeOutputClient;
using wayland_tests::Output;

namespace {

struct Fixture {
    FakeOutputClient* client = nullptr;
    std::unique_ptr<WaylandDisplay> display;
};

Fixture Over(WaylandOutputState state)
{
    auto client = std::make_unique<FakeOutputClient>(std::move(state));
    Fixture fixture;
    fixture.client = client.get();
    fixture.display = std::make_unique<WaylandDisplay>(std::move(client), nullptr);
    return fixture;
}

} // namespace

namespace {

// A record holds 31 bytes of an output's name; the output id it carries tells
// which output it is, so a longer name still names its own output.
TEST(WaylandDisplay, ARecordNamesItsOutputWhateverTheLengthOfTheName)
{
    const std::string shared(31, 'n');
    struct Case {
        const char* what;
        std::string off; // the name of a disabled output listed first
        std::string name;
    };
    const Case cases[] = {
        {"a short name", "eDP-1", "DP-1"},
        {"31 bytes, all the record holds", "eDP-1", shared},
        {"32 bytes", "eDP-1", shared + "1"},
        {"a vendor's 60-byte name", "eDP-1", std::string(60, 'v')},
        {"another output's name the same in its first 31 bytes", shared + "A", shared + "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaylandOutputState state;
        state.outputs.push_back(Output(c.off, false, {{1920, 1080, 60000, true}}, std::nullopt));
        state.outputs.push_back(Output(c.name, true, {{1024, 768, 60000, true}, {800, 600, 60000, false}}, 0));
        Fixture fixture = Over(state);
        DEVMODEA record{};
        ASSERT_EQ(fixture.display->enumerate(nullptr, 1, record), 1);
        EXPECT_EQ(fixture.display->change(record, 0), DISP_CHANGE_SUCCESSFUL);
        EXPECT_EQ(fixture.client->sets, (std::vector<FakeOutputClient::Set>{{1, 1, false}}));
        DEVMODEA named{};
        ASSERT_EQ(fixture.display->enumerate(c.name.c_str(), 1, named), 1);
        EXPECT_EQ(fixture.display->change(named, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
    }
}

// A signal that asks the process to stop while the compositor applies a set
// ends it only once the mode is kept for the next login, as on RandR: else the
// compositor would show the new mode and the entry name the old one.
TEST(WaylandDisplayDeathTest, ASignalDuringASetWaitsUntilTheModeIsKept)
{
    struct Case {
        const char* what;
        int signal;
    };
    const Case cases[] = {{"Ctrl-C", SIGINT}, {"SIGTERM", SIGTERM}, {"a closed terminal", SIGHUP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                WaylandOutputState state;
                state.outputs.push_back(Output("DP-1", true, {{1024, 768, 60000, true}, {800, 600, 60000, false}}, 0));
                auto client = std::make_unique<FakeOutputClient>(state);
                client->duringSet = [signal = c.signal] { std::raise(signal); };
                WaylandDisplay display(std::move(client), [](const autostart::StoredMode&) {
                    std::fputs("kept;", stderr);
                    return true;
                });
                DEVMODEA record{};
                if (display.enumerate(nullptr, 1, record) == 1)
                    display.change(record, CDS_UPDATEREGISTRY);
                std::fputs("went on;", stderr);
                std::_Exit(0);
            },
            testing::KilledBySignal(c.signal), "^kept;$");
    }
}

// A record whose output id now holds an output of another name names nothing.
TEST(WaylandDisplay, ARecordOfAnOutputNowNamedOtherwiseIsRefused)
{
    WaylandOutputState state;
    state.outputs.push_back(Output(std::string(40, 'a'), true, {{1024, 768, 60000, true}}, 0));
    Fixture fixture = Over(state);
    DEVMODEA record{};
    ASSERT_EQ(fixture.display->enumerate(nullptr, 0, record), 1);
    record.dmDeviceName[30] = 'b';
    EXPECT_EQ(fixture.display->change(record, 0), DISP_CHANGE_BADMODE);
    EXPECT_TRUE(fixture.client->sets.empty());
}

} // namespace

namespace {

// Both protocols list an output only while a monitor is behind it: one that is
// off is still connected, and is not the default.
TEST(WaylandDisplay, TheDisplaysAreEveryOutputListedConnectedWhetherOnOrOff)
{
    Fixture fixture = Over(wayland_tests::ThreeOutputs());
    EXPECT_EQ(fixture.display->displays(),
              (std::vector<DisplayDevice>{{.name = "eDP-1", .connected = true},
                                          {.name = "DP-1", .connected = true, .isDefault = true},
                                          {.name = "DP-2", .connected = true}}));
}

} // namespace
