// A configuration that the compositor cancels (its outputs were published
// anew between the backend's reading and its test or apply) is read again and
// sent once more: cancelled once, the change goes through; cancelled every
// time, it fails and nothing changes. The preloaded library makes the real
// compositor cancel (tests/helpers/cancelled_configurations.c).
#include "platform/display/DisplayBackend.h"
#include "platform/display/autostart/ModeStore.h"
#include "platform/display/wlroots/WlrootsDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Cancelling {
    const char* what;
    const char* cancels; // what the compositor is told: "once" or "always"
    DWORD flags;
    LONG result;
    bool modeChanges;
};

std::string cancelFile()
{
    const char* path = std::getenv("TEST_WLR_CANCEL_FILE");
    return path != nullptr ? path : "";
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Shown {
    DWORD width, height, milliHz;
    bool operator==(const Shown&) const = default;
};

// The mode in force of a display, read by a connection of its own.
Shown inForce(const std::string& display)
{
    std::unique_ptr<display::DisplayBackend> reader =
        display::wlroots::ConnectWlroots(display::autostart::StoreModeForLogin);
    DEVMODEA record{};
    if (reader == nullptr || reader->enumerate(display.c_str(), ENUM_CURRENT_SETTINGS, record) == 0)
        return {};
    return {record.dmPelsWidth, record.dmPelsHeight, record.serviceMilliHz};
}

class CancelledConfiguration : public testing::TestWithParam<Cancelling> {};

TEST_P(CancelledConfiguration, IsTriedOnceMore)
{
    const Cancelling& c = GetParam();
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(cancelFile().empty()) << "not in a test session";
    std::unique_ptr<display::DisplayBackend> backend =
        display::wlroots::ConnectWlroots(display::autostart::StoreModeForLogin);
    ASSERT_NE(backend, nullptr);
    const std::vector<display::DisplayDevice> displays = backend->displays();
    ASSERT_EQ(displays.size(), 2U);
    const std::string defaultName = displays[0].isDefault ? displays[0].name : displays[1].name;
    const std::string otherName = displays[0].isDefault ? displays[1].name : displays[0].name;
    DEVMODEA wanted{};
    ASSERT_TRUE(backend->enumerate(nullptr, 1, wanted));
    const Shown before = inForce(defaultName);
    const Shown otherBefore = inForce(otherName);
    ASSERT_NE(before, (Shown{wanted.dmPelsWidth, wanted.dmPelsHeight, wanted.serviceMilliHz}));

    std::ofstream(cancelFile()) << c.cancels << '\n';
    EXPECT_EQ(backend->change(wanted, c.flags), c.result);

    if (std::string(c.cancels) == "once") {
        EXPECT_EQ(readAll(cancelFile()), "cancelled\n") << "the compositor cancelled no configuration";
    }
    std::ofstream(cancelFile()).flush();
    const Shown after = c.modeChanges ? Shown{wanted.dmPelsWidth, wanted.dmPelsHeight, wanted.serviceMilliHz} : before;
    EXPECT_EQ(inForce(defaultName), after);
    EXPECT_EQ(inForce(otherName), otherBefore);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(CancelledConfiguration, CancelledConfiguration, testing::Values(
    //         what                  cancels   flags     result                  modeChanges
    Cancelling{"test_cancelled_once",   "once",   CDS_TEST, DISP_CHANGE_SUCCESSFUL, false},
    Cancelling{"apply_cancelled_once",  "once",   0,        DISP_CHANGE_SUCCESSFUL, true},
    Cancelling{"test_always_cancelled", "always", CDS_TEST, DISP_CHANGE_FAILED,     false},
    Cancelling{"apply_always_cancelled","always", 0,        DISP_CHANGE_FAILED,     false}),
    [](const testing::TestParamInfo<Cancelling>& info) { return std::string(info.param.what); });
// clang-format on

} // namespace
