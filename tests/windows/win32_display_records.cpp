// The records of the operating system's service, as Windows itself answers:
// a record names the display that was queried, and a marked rate of 0 or 1
// is the display's default rate for the size. Under Wine on the test display.
#include "modes/ModeChange.h"
#include "platform/display/DisplaySettings.h"
#include "platform/display/win32/SystemDisplaySettings.h"
#include "platform/display/win32/Win32Display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using display::win32::SystemDisplayDevice;
using display::win32::SystemDisplayDevices;

// Shared fixture for tests that really switch the display: it remembers the mode in force at the
// start and puts it back afterwards. guard_ is built from *backend_ and declared after it, so it
// is destroyed first; keep that order.
class Win32DisplayRecords : public testing::Test {
protected:
    void SetUp() override
    {
        backend_ = display::win32::Win32Display::connect();
        ASSERT_NE(backend_, nullptr);
        guard_ = std::make_unique<display::ScopedDisplayBackend>(*backend_);
        // Must be read before a test changes the mode, since otherSize() and TearDown() both
        // compare against this record.
        ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &initial_));
        devices_ = SystemDisplayDevices();
        ASSERT_FALSE(devices_.empty());
    }

    // Also called from inside a test, so it must leave the fixture usable and be harmless when run
    // twice. Only the size is compared: a test that changes the depth or rate alone has to restore
    // it itself.
    void TearDown() override
    {
        DEVMODEA inForce{};
        // googletest runs TearDown even when an assertion stopped SetUp, so backend_ can still be
        // null here.
        if (backend_ == nullptr || !EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &inForce))
            return;
        if (inForce.dmPelsWidth != initial_.dmPelsWidth || inForce.dmPelsHeight != initial_.dmPelsHeight) {
            DEVMODEA back = initial_;
            back.dmFields = kModeChangeFields;
            EXPECT_EQ(ChangeDisplaySettingsA(&back, 0), DISP_CHANGE_SUCCESSFUL) << "could not put the mode back";
        }
    }

    // Gives an empty string when no device is marked primary; callers must rule that out before
    // comparing names.
    std::string primaryName() const
    {
        const auto primary = std::find_if(devices_.begin(), devices_.end(), [](const auto& d) { return d.primary; });
        return primary != devices_.end() ? primary->name : std::string();
    }

    // A listed mode of another size than the one in force.
    DEVMODEA otherSize() const
    {
        DEVMODEA record{};
        // With 1024x768 in force and modes 1024x768, 1024x768, 800x600 listed, the result is mode
        // 2. A difference in one dimension is enough.
        for (DWORD modeNum = 0; EnumDisplaySettingsA(nullptr, modeNum, &record); ++modeNum, record = {})
            if (record.dmPelsWidth != initial_.dmPelsWidth || record.dmPelsHeight != initial_.dmPelsHeight)
                return record;
        // An ASSERT cannot be used in a function that returns a value, so the failure is only
        // recorded and the zeroed record tells the caller to stop.
        ADD_FAILURE() << "the display lists one size only";
        return {};
    }

    std::unique_ptr<display::win32::Win32Display> backend_;
    std::unique_ptr<display::ScopedDisplayBackend> guard_;
    std::vector<SystemDisplayDevice> devices_;
    DEVMODEA initial_{};
};

TEST_F(Win32DisplayRecords, ARecordNamesTheDisplayThatWasQueried)
{
    // Without this check an empty name in the record would equal an empty primary name and the
    // comparisons below would pass.
    ASSERT_FALSE(primaryName().empty()) << "no primary display";
    DEVMODEA record{};
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, 0, &record));
    EXPECT_EQ(std::string(record.dmDeviceName), primaryName()) << "the default display is the primary one";
    EXPECT_EQ(std::string(initial_.dmDeviceName), primaryName());
    for (const SystemDisplayDevice& device : devices_) {
        if (!device.attached)
            continue;
        SCOPED_TRACE(device.name);
        // Cleared so that the name left by the previous display cannot satisfy the check for this
        // one.
        record = {};
        ASSERT_TRUE(EnumDisplaySettingsA(device.name.c_str(), ENUM_CURRENT_SETTINGS, &record));
        EXPECT_EQ(std::string(record.dmDeviceName), device.name);
    }
}

TEST_F(Win32DisplayRecords, AMarkedRateOfZeroOrOneIsTheDefaultRateForTheSize)
{
    // Another size makes the switch visible and also makes TearDown() see something to undo.
    const DEVMODEA other = otherSize();
    ASSERT_NE(other.dmPelsWidth, 0u);
    for (const DWORD hertz : {0u, 1u}) {
        SCOPED_TRACE(testing::Message() << "dmDisplayFrequency " << hertz);
        DEVMODEA record{};
        // The depth is left unmarked, so the request is about the size and the rate only.
        record.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
        record.dmPelsWidth = other.dmPelsWidth;
        record.dmPelsHeight = other.dmPelsHeight;
        record.dmDisplayFrequency = hertz;
        EXPECT_EQ(ChangeDisplaySettingsA(&record, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
        // The CDS_TEST call above changes nothing; this one switches, and the readings below mean
        // nothing unless it succeeds.
        ASSERT_EQ(ChangeDisplaySettingsA(&record, 0), DISP_CHANGE_SUCCESSFUL);
        DEVMODEA inForce{};
        ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &inForce));
        EXPECT_EQ(inForce.dmPelsWidth, other.dmPelsWidth);
        EXPECT_EQ(inForce.dmPelsHeight, other.dmPelsHeight);
        // A rate above 1 shows that the 0 or 1 was not taken literally; which rate the display
        // picks is left open.
        EXPECT_GT(inForce.dmDisplayFrequency, 1u);
        // Puts the first mode back so that the rate of 1 also starts from the initial size. The
        // framework's own call at the end then finds equal sizes and does nothing.
        TearDown();
    }
}

TEST_F(Win32DisplayRecords, ARecordThatNamesNoSizeIsRefused)
{
    // Taken from the mode in force, so a refusal cannot be blamed on a size the display lacks. The
    // first case, for example, carries a valid size and is refused only because no field marks it.
    const DWORD width = initial_.dmPelsWidth;
    const DWORD height = initial_.dmPelsHeight;
    // clang-format off
    const struct {
        const char* what;
        DWORD fields;
        DWORD width;
        DWORD height;
        DWORD bitsPerPel;
    } cases[] = {
        {"no field marked",          0,                                          width, height, 32},
        {"the depth alone",          DM_BITSPERPEL,                              0,     0,      32},
        {"the rate alone",           DM_DISPLAYFREQUENCY,                        0,     0,      0},
        {"the width alone",          DM_PELSWIDTH | DM_DISPLAYFREQUENCY,         width, 0,      0},
        {"the height alone",         DM_PELSHEIGHT | DM_DISPLAYFREQUENCY,        0,     height, 0},
        {"a marked width of 0",      DM_PELSWIDTH | DM_PELSHEIGHT,               0,     height, 0},
        {"a marked height of 0",     DM_PELSWIDTH | DM_PELSHEIGHT,               width, 0,      0},
        {"a marked depth of 0",      DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL, width, height, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DEVMODEA record{};
        record.dmFields = c.fields;
        record.dmPelsWidth = c.width;
        record.dmPelsHeight = c.height;
        record.dmBitsPerPel = c.bitsPerPel;
        // The test and the real set must give the same answer, so each case goes through both.
        EXPECT_EQ(ChangeDisplaySettingsA(&record, CDS_TEST), DISP_CHANGE_BADMODE);
        EXPECT_EQ(ChangeDisplaySettingsA(&record, 0), DISP_CHANGE_BADMODE);
    }
}

} // namespace
