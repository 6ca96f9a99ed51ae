// Without CDS_TEST the service really switches the display to the mode the
// record names, and with CDS_UPDATEREGISTRY also stores it for the next login.
#include "RandrDisplayTest.h"

#include "platform/display/autostart/ModeStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace display::x11;
using display::autostart::AutostartEntryPath;

namespace {

class SetSwitchesTheDisplay : public RandrDisplayTest {
protected:
    void SetUp() override
    {
        RandrDisplayTest::SetUp();
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/set-switches.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        configHome_ = pattern;
        ASSERT_EQ(setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1), 0);
    }

    void TearDown() override
    {
        RandrDisplayTest::TearDown();
        unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(configHome_, ignored);
    }

    // xrandr and the service itself both see record's mode in force, on a
    // screen of its size.
    void ExpectInForce(const DEVMODEA& record)
    {
        const std::optional<oracle::Mode> now = oracle::CurrentMode();
        ASSERT_TRUE(now);
        EXPECT_EQ(now->id, record.serviceModeId) << "xrandr shows " << now->name;
        const oracle::Screen screen = oracle::ScreenSize();
        EXPECT_EQ(screen.width, record.dmPelsWidth);
        EXPECT_EQ(screen.height, record.dmPelsHeight);
        EXPECT_EQ(Query(ENUM_CURRENT_SETTINGS).serviceModeId, record.serviceModeId) << "the service's own view";
    }

    bool EntryStored() const { return std::filesystem::exists(AutostartEntryPath()); }

    std::filesystem::path configHome_;
};

TEST_F(SetSwitchesTheDisplay, CommitSwitchesToEachModeAndStoresIt)
{
    // The mode in force, then larger on both sides, smaller, larger, smallest.
    for (const char* name : {"1024x768", "1280x1024_74.76", "800x600", "1920x1080", "640x350"}) {
        SCOPED_TRACE(name);
        DEVMODEA record = ListedRecordOf(name);
        EXPECT_EQ(display().change(record, CDS_UPDATEREGISTRY), DISP_CHANGE_SUCCESSFUL);
        ExpectInForce(record);
        EXPECT_TRUE(EntryStored());
    }
}

TEST_F(SetSwitchesTheDisplay, OfTwoModesWithOneLabelSetsTheOnePassed)
{
    const DEVMODEA sixty = ListedRecordOf("1024x768");
    const DEVMODEA almostSixty = ListedRecordOf("1024x768_59.94");
    ASSERT_EQ(sixty.dmPelsWidth, almostSixty.dmPelsWidth);
    ASSERT_EQ(sixty.dmPelsHeight, almostSixty.dmPelsHeight);
    ASSERT_EQ(sixty.dmBitsPerPel, almostSixty.dmBitsPerPel);
    ASSERT_EQ(sixty.dmDisplayFrequency, almostSixty.dmDisplayFrequency) << "both are labelled 60 Hz";

    // Starting from 60.00 Hz, so that each set is a real switch.
    for (DEVMODEA record : {almostSixty, sixty}) {
        SCOPED_TRACE(record.serviceMilliHz);
        EXPECT_EQ(display().change(record, CDS_UPDATEREGISTRY), DISP_CHANGE_SUCCESSFUL);
        ExpectInForce(record);
        const std::optional<oracle::Mode> now = oracle::CurrentMode();
        ASSERT_TRUE(now);
        EXPECT_NEAR(now->clockMHz, record.serviceModeId == almostSixty.serviceModeId ? 64.93 : 65.00, 0.001);
    }
}

TEST_F(SetSwitchesTheDisplay, NoFlagSwitchesWithoutStoring)
{
    DEVMODEA record = ListedRecordOf("800x600");
    EXPECT_EQ(display().change(record, 0), DISP_CHANGE_SUCCESSFUL);
    ExpectInForce(record);
    EXPECT_FALSE(EntryStored());
}

TEST_F(SetSwitchesTheDisplay, HandMadeRecordSetsTheFirstListedModeItMatches)
{
    // 1280x1024 at 75.02 Hz and at 74.76 Hz both match 75 Hz; the first listed wins.
    DEVMODEA record{};
    record.dmFields = kChangeFields;
    record.dmPelsWidth = 1280;
    record.dmPelsHeight = 1024;
    record.dmBitsPerPel = 32;
    record.dmDisplayFrequency = 75;
    DEVMODEA first{};
    for (const DEVMODEA& listed : Walk())
        if (first.serviceModeId == 0 && listed.dmPelsWidth == 1280 && listed.dmPelsHeight == 1024 &&
            listed.dmDisplayFrequency == 75)
            first = listed;
    ASSERT_NE(first.serviceModeId, 0u);

    EXPECT_EQ(display().change(record, CDS_UPDATEREGISTRY), DISP_CHANGE_SUCCESSFUL);
    ExpectInForce(first);
}

TEST_F(SetSwitchesTheDisplay, ARateOfZeroOrOneSetsTheDefaultRateOfTheSize)
{
    const auto handMade = [](DWORD width, DWORD height, DWORD hertz) {
        DEVMODEA record{};
        record.dmFields = kChangeFields;
        record.dmPelsWidth = width;
        record.dmPelsHeight = height;
        record.dmBitsPerPel = 32;
        record.dmDisplayFrequency = hertz;
        return record;
    };
    DEVMODEA first1280{};
    for (const DEVMODEA& listed : Walk())
        if (first1280.serviceModeId == 0 && listed.dmPelsWidth == 1280 && listed.dmPelsHeight == 1024)
            first1280 = listed;
    ASSERT_NE(first1280.serviceModeId, 0u);
    const DEVMODEA almostSixty = ListedRecordOf("1024x768_59.94");
    ASSERT_EQ(display().change(almostSixty, 0), DISP_CHANGE_SUCCESSFUL);

    for (const DWORD hertz : {0u, 1u}) {
        SCOPED_TRACE(testing::Message() << "rate " << hertz);
        // The size in force keeps its rate, though another mode of it is listed first.
        EXPECT_EQ(display().change(handMade(1024, 768, hertz), CDS_TEST), DISP_CHANGE_SUCCESSFUL);
        EXPECT_EQ(display().change(handMade(1024, 768, hertz), 0), DISP_CHANGE_SUCCESSFUL);
        ExpectInForce(almostSixty);
        // Another size takes its first listed mode.
        EXPECT_EQ(display().change(handMade(1280, 1024, hertz), 0), DISP_CHANGE_SUCCESSFUL);
        ExpectInForce(first1280);
        ASSERT_EQ(display().change(almostSixty, 0), DISP_CHANGE_SUCCESSFUL);
        // A record that names no size still names no mode.
        EXPECT_EQ(display().change(handMade(0, 0, hertz), 0), DISP_CHANGE_BADMODE);
    }
    ExpectInForce(almostSixty);
}

TEST_F(SetSwitchesTheDisplay, SwitchedOffOutputIsLitAgainByAFreeCrtc)
{
    DEVMODEA record = ListedRecordOf("1280x1024_74.76");
    ASSERT_TRUE(oracle::Xrandr("--output DUMMY0 --off"));
    ASSERT_FALSE(oracle::CurrentMode());

    EXPECT_EQ(display().change(record, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
    EXPECT_FALSE(oracle::CurrentMode()) << "a test lit the output";
    EXPECT_EQ(display().change(record, CDS_UPDATEREGISTRY), DISP_CHANGE_SUCCESSFUL);
    ExpectInForce(record);
}

TEST_F(SetSwitchesTheDisplay, ScreenKeepsItsPixelsPerInch)
{
    // Not the customary 96, so that keeping it is told apart from assuming it.
    ASSERT_TRUE(oracle::Xrandr("--dpi 144"));
    // Sizes are whole millimetres, so a size can be a dot per inch off, but
    // sets in a row must not add up to more: scaled each from the one before,
    // these three would end three off.
    for (int round = 0; round < 2; ++round) {
        for (const char* name : {"864x486", "960x540", "800x600", "1920x1080", "640x480"}) {
            SCOPED_TRACE(testing::Message() << name << ", round " << round);
            DEVMODEA record = ListedRecordOf(name);
            ASSERT_EQ(display().change(record, 0), DISP_CHANGE_SUCCESSFUL);
            const oracle::Resolution resolution = oracle::DotsPerInch();
            EXPECT_NEAR(resolution.across, 144, 1);
            EXPECT_NEAR(resolution.down, 144, 1);
        }
    }
    EXPECT_TRUE(oracle::Xrandr("--dpi 96"));
}

TEST_F(SetSwitchesTheDisplay, FailedStoreSaysNotUpdatedAndKeepsTheMode)
{
    // A folder that cannot be made, even by root: its parent is a plain file.
    const std::filesystem::path blocker = configHome_ / "plain-file";
    std::ofstream(blocker) << "not a folder\n";
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", (blocker / "config").c_str(), 1), 0);

    DEVMODEA record = ListedRecordOf("800x600");
    EXPECT_EQ(display().change(record, CDS_UPDATEREGISTRY), DISP_CHANGE_NOTUPDATED);
    ExpectInForce(record);
}

} // namespace
