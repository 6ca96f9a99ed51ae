// The in-memory display is the fixture of the window's tests: its log and its
// failure switches must be right.
#include "platform/display/memory/MemoryDisplay.h"

#include <gtest/gtest.h>

using display::ScopedDisplayBackend;

using display::memory::MemoryDisplay;

namespace {

using Mode = MemoryDisplay::Mode;
using Call = MemoryDisplay::Call;

// The tests tell these two modes apart by width alone, 640 or 800.
const Mode m640{640, 480, 32, 60};
const Mode m800{800, 600, 32, 60};

TEST(MemoryDisplay, QueriesGoThroughTheServiceAndAreLoggedWithTheirArguments)
{
    MemoryDisplay display({m640, m800}, m800);
    // From here on the global display functions are answered by this display, until the guard goes
    // out of scope.
    ScopedDisplayBackend guard(display);
    DEVMODEA record{};

    EXPECT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &record));
    EXPECT_EQ(record.dmPelsWidth, 800u);
    EXPECT_TRUE(EnumDisplaySettingsA("MEMORY", 1, &record));
    // Two modes have the numbers 0 and 1, so 2 is the first number past the end. This failure does
    // reach the display and is logged with the result 0.
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 2, &record));
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 0, nullptr)) << "a null record fails before the display";

    const std::vector<Call>& calls = display.calls();
    // Four queries were made but three are logged, as the one with the null record never got to
    // the display. The check is fatal because the lines below index into the log.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].modeNum, ENUM_CURRENT_SETTINGS);
    EXPECT_EQ(calls[1].deviceName, "MEMORY");
    EXPECT_FALSE(calls[2].deviceName);
    EXPECT_EQ((std::vector<LONG>{calls[0].result, calls[1].result, calls[2].result}), (std::vector<LONG>{1, 1, 0}));
    EXPECT_EQ(calls[1].recordOut->dmPelsWidth, 800u);
    // The 800 was left in the record by the query of mode 1 just before.
    EXPECT_EQ(calls[2].recordIn->dmPelsWidth, 800u) << "a failed query leaves the record as it was";
}

TEST(MemoryDisplay, ChangesTestSetAndFailAsSwitchedAndAreLogged)
{
    MemoryDisplay display({m640, m800}, m640);
    ScopedDisplayBackend guard(display);
    DEVMODEA offered = MemoryDisplay::recordOf(m800);
    // A complete record that is refused merely because its size is not among the display's modes.
    DEVMODEA notOffered = MemoryDisplay::recordOf({1024, 768, 32, 60});

    EXPECT_EQ(ChangeDisplaySettingsA(&offered, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(display.modeInForce()->width, 640u) << "a test changes nothing";
    EXPECT_EQ(ChangeDisplaySettingsA(&notOffered, CDS_TEST), DISP_CHANGE_BADMODE);

    // The switch stays on until it is given an empty value. It overrides the answer for a mode
    // that passed the same test above.
    display.failTestWith(DISP_CHANGE_RESTART);
    EXPECT_EQ(ChangeDisplaySettingsA(&offered, CDS_TEST), DISP_CHANGE_RESTART);
    display.failTestWith(std::nullopt);
    // The test switch is cleared first, so the failure that follows can come from the commit
    // switch alone.
    display.failCommitWith(DISP_CHANGE_NOTUPDATED);
    EXPECT_EQ(ChangeDisplaySettingsA(&offered, CDS_UPDATEREGISTRY), DISP_CHANGE_NOTUPDATED);
    EXPECT_EQ(display.modeInForce()->width, 640u);
    display.failCommitWith(std::nullopt);
    EXPECT_EQ(ChangeDisplaySettingsA(&offered, CDS_UPDATEREGISTRY), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(display.modeInForce()->width, 800u);

    const std::vector<Call> changes = display.changeCalls();
    // Three tests and two commits, whether they succeeded or failed. The last, at index 4, is the
    // commit that went through.
    ASSERT_EQ(changes.size(), 5u);
    EXPECT_EQ(changes[4].flags, CDS_UPDATEREGISTRY);
    EXPECT_EQ(changes[4].recordIn->dmPelsWidth, 800u);
}

TEST(MemoryDisplay, TheGuardInstallsTheDisplayForItsScopeOnly)
{
    // Both displays are declared before their guards and so destroyed after them; an installed
    // display thus outlives its guard.
    MemoryDisplay outer({m640});
    MemoryDisplay inner({m800});
    DEVMODEA record{};
    ScopedDisplayBackend outerGuard(outer);
    {
        ScopedDisplayBackend innerGuard(inner);
        EnumDisplaySettingsA(nullptr, 0, &record);
        EXPECT_EQ(record.dmPelsWidth, 800u);
    }
    // The inner guard is gone, so the outer display answers again and the inner one's log stays at
    // its single query.
    EnumDisplaySettingsA(nullptr, 0, &record);
    EXPECT_EQ(record.dmPelsWidth, 640u);
    EXPECT_EQ(inner.calls().size(), 1u);
}

} // namespace
