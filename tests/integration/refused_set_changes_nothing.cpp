// A mode that the display cannot hold is refused, by the service's own test
// or by the server when it is set, and either way the display is left exactly
// as it was, the server is let go, and the same connection sets the next mode.
#include "RandrDisplayTest.h"

#include "platform/display/autostart/ModeStore.h"

#include <cstdlib>
#include <filesystem>

using namespace display::x11;
using display::autostart::AutostartEntryPath;

namespace {

// The screen may be at most 32767 pixels on a side; the dummy driver's
// VideoRam of 256000 KiB holds about 65 million pixels of 4 bytes.
struct TooLarge {
    const char* name;
    unsigned width;
    unsigned height;
    const char* clockMHz;
    LONG tested; // what CDS_TEST says: the test knows the size range, not the memory
};

const TooLarge kTooLarge[] = {
    {"too-wide", 33000, 1000, "100", DISP_CHANGE_FAILED},
    {"too-big", 30000, 30000, "4000", DISP_CHANGE_SUCCESSFUL},
};

class RefusedSetChangesNothing : public RandrDisplayTest {
protected:
    void SetUp() override
    {
        RandrDisplayTest::SetUp();
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/refused-set.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        configHome_ = pattern;
        ASSERT_EQ(setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1), 0);
        for (const TooLarge& mode : kTooLarge) {
            const unsigned w = mode.width;
            const unsigned h = mode.height;
            const std::string timing = std::to_string(w) + " " + std::to_string(w + 10) + " " + std::to_string(w + 20) +
                                       " " + std::to_string(w + 30) + " " + std::to_string(h) + " " +
                                       std::to_string(h + 1) + " " + std::to_string(h + 2) + " " +
                                       std::to_string(h + 3);
            ASSERT_TRUE(oracle::Xrandr(std::string("--newmode ") + mode.name + " " + mode.clockMHz + " " + timing));
            ASSERT_TRUE(oracle::Xrandr(std::string("--addmode DUMMY0 ") + mode.name));
        }
    }

    void TearDown() override
    {
        RandrDisplayTest::TearDown();
        for (const TooLarge& mode : kTooLarge) {
            EXPECT_TRUE(oracle::Xrandr(std::string("--delmode DUMMY0 ") + mode.name));
            EXPECT_TRUE(oracle::Xrandr(std::string("--rmmode ") + mode.name));
        }
        unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(configHome_, ignored);
    }

    std::filesystem::path configHome_;
};

// All that xrandr and xdpyinfo tell of the display, times of the last change
// and millimetres included. A server still held by the service would keep
// them from answering, hence the time limit.
std::string DisplayState()
{
    const auto [state, answered] =
        oracle::Run("timeout 10 xrandr --verbose && timeout 10 xdpyinfo | grep -E 'dimensions|resolution'");
    EXPECT_TRUE(answered) << "the server did not answer";
    return state;
}

TEST_F(RefusedSetChangesNothing, EveryWayOfStartingIsLeftAsItWas)
{
    // The mode in force, a larger one, and a screen larger than its mode at
    // a density of its own.
    for (const char* start : {"--output DUMMY0 --mode 1024x768", "--output DUMMY0 --mode 1920x1080",
                              "--output DUMMY0 --mode 800x600 --fb 2000x1500 --dpi 144"}) {
        ASSERT_TRUE(oracle::Xrandr(start));
        const unsigned startId = oracle::CurrentMode()->id;
        for (const TooLarge& mode : kTooLarge) {
            SCOPED_TRACE(testing::Message() << start << ", " << mode.name);
            const std::string before = DisplayState();
            DEVMODEA record = ListedRecordOf(mode.name);
            ASSERT_EQ(record.dmPelsWidth, mode.width);

            EXPECT_EQ(display().change(record, CDS_TEST), mode.tested);
            EXPECT_EQ(display().change(record, CDS_UPDATEREGISTRY), DISP_CHANGE_FAILED);
            EXPECT_EQ(DisplayState(), before);
            EXPECT_EQ(Query(ENUM_CURRENT_SETTINGS).serviceModeId, startId) << "the service's own view";
            EXPECT_FALSE(std::filesystem::exists(AutostartEntryPath())) << "a refused mode is not stored";
        }
    }

    DEVMODEA next = ListedRecordOf("640x480");
    EXPECT_EQ(display().change(next, 0), DISP_CHANGE_SUCCESSFUL) << "the connection still sets modes";
    ASSERT_TRUE(oracle::CurrentMode());
    EXPECT_EQ(oracle::CurrentMode()->id, next.serviceModeId);
    EXPECT_TRUE(oracle::Xrandr("--dpi 96"));
}

} // namespace
