// On Windows the operating system stores a mode set with CDS_UPDATEREGISTRY
// in the user's settings: through our service, only such a set stores, and
// a test stores nothing whatever its other flags. Read back with the
// system's ENUM_REGISTRY_SETTINGS, under Wine on the test display.
#include "modes/ModeChange.h"
#include "modes/ModeLabel.h"
#include "platform/display/DisplaySettings.h"
#include "platform/display/win32/SystemDisplaySettings.h"
#include "platform/display/win32/Win32Display.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using display::win32::kSystemRegistrySettings;
using display::win32::SystemEnumDisplaySettings;
using display::win32::SystemMode;

// Copies the four values into a DEVMODEA so that stored modes go through the same FormatModeLabel
// as the others and can be compared as strings.
std::string label(const SystemMode& mode)
{
    DEVMODEA record{};
    record.dmPelsWidth = mode.pelsWidth;
    record.dmPelsHeight = mode.pelsHeight;
    record.dmBitsPerPel = mode.bitsPerPel;
    record.dmDisplayFrequency = mode.displayFrequency;
    return FormatModeLabel(record);
}

// Asks the system's own enumeration for the stored mode. A failed read marks the test as failed
// but does not stop it.
std::string storedMode()
{
    SystemMode mode;
    EXPECT_TRUE(SystemEnumDisplaySettings(nullptr, kSystemRegistrySettings, mode));
    return label(mode);
}

std::string modeInForce()
{
    DEVMODEA record{};
    EXPECT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &record));
    return FormatModeLabel(record);
}

// Each test starts with the mode in force equal to the stored one and with other_ ready to be set.
// As guard_ is built from *backend_, it is declared later and destroyed earlier.
class Win32DisplayStore : public testing::Test {
protected:
    void SetUp() override
    {
        backend_ = display::win32::Win32Display::connect();
        ASSERT_NE(backend_, nullptr);
        guard_ = std::make_unique<display::ScopedDisplayBackend>(*backend_);
        ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &initial_));
        initialStored_ = storedMode();
        // TearDown() stores initial_, so this equality is what makes it restore the user's setting
        // rather than overwrite it.
        ASSERT_EQ(initialStored_, FormatModeLabel(initial_)) << "the test display starts in its stored mode";
        // The first listed mode of another size, 32 bits.
        for (DWORD modeNum = 0; EnumDisplaySettingsA(nullptr, modeNum, &other_); ++modeNum, other_ = {})
            if (other_.dmBitsPerPel == 32 && other_.dmPelsWidth != initial_.dmPelsWidth)
                break;
        // The record is cleared before each further query, so a width of 0 means that no mode
        // fitted. Only widths are compared: from 1024x768, a 1024x600 mode is passed over and
        // 800x600 at 32 bits is taken.
        ASSERT_NE(other_.dmPelsWidth, 0u);
        other_.dmFields = kModeChangeFields;
    }

    void TearDown() override
    {
        // No guard means SetUp stopped before it read or changed a mode.
        if (guard_ == nullptr)
            return;
        DEVMODEA back = initial_;
        back.dmFields = kModeChangeFields;
        // Stored as well as set: a plain set would leave the mode saved by a test in the settings,
        // and the next SetUp would find the two modes unequal.
        EXPECT_EQ(ChangeDisplaySettingsA(&back, CDS_UPDATEREGISTRY), DISP_CHANGE_SUCCESSFUL);
    }

    DEVMODEA initial_{};
    std::string initialStored_;
    DEVMODEA other_{};

private:
    std::unique_ptr<display::win32::Win32Display> backend_;
    std::unique_ptr<display::ScopedDisplayBackend> guard_;
};

TEST_F(Win32DisplayStore, ASetWithUpdateRegistryIsStored)
{
    ASSERT_EQ(ChangeDisplaySettingsA(&other_, CDS_UPDATEREGISTRY), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(modeInForce(), FormatModeLabel(other_));
    EXPECT_EQ(storedMode(), FormatModeLabel(other_));
}

TEST_F(Win32DisplayStore, ASetForTheSessionIsNotStored)
{
    // With flags of 0 the two readings part: the mode in force moves to other_ while the stored
    // one stays.
    ASSERT_EQ(ChangeDisplaySettingsA(&other_, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(modeInForce(), FormatModeLabel(other_));
    EXPECT_EQ(storedMode(), initialStored_);
}

TEST_F(Win32DisplayStore, ATestStoresNothingWhateverItsOtherFlags)
{
    for (const DWORD flags : {CDS_TEST, CDS_TEST | CDS_UPDATEREGISTRY}) {
        SCOPED_TRACE(flags);
        // Success is required so that the unchanged modes below come from testing, not from a
        // refusal. Since nothing changes, the second flag value starts from the same state.
        ASSERT_EQ(ChangeDisplaySettingsA(&other_, flags), DISP_CHANGE_SUCCESSFUL);
        EXPECT_EQ(modeInForce(), FormatModeLabel(initial_));
        EXPECT_EQ(storedMode(), initialStored_);
    }
}

TEST_F(Win32DisplayStore, AChangeToALabelledModeSetsAndStoresIt)
{
    const std::string wanted = FormatModeLabel(other_);
    // Goes by the label alone, as the window does; the other tests hand over a record.
    const ModeChangeResult result = ChangeToLabelledMode([&wanted] { return wanted; });
    EXPECT_EQ(result.outcome, ModeChangeResult::Outcome::Committed);
    EXPECT_EQ(result.code, DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(storedMode(), wanted);
}

} // namespace
