// With CDS_TEST the service says whether a mode could be set, and changes
// nothing on the display.
#include "RandrDisplayTest.h"

using namespace display::x11;

namespace {

// Each test makes its calls with CDS_TEST set, then ends in ExpectNothingChanged, which compares
// the display with the mode id and screen size noted before the test began.
class TestFlagChecksWithoutChanging : public RandrDisplayTest {
protected:
    void SetUp() override
    {
        RandrDisplayTest::SetUp();
        screenBefore_ = oracle::ScreenSize();
    }

    // Asks the oracle and not the service under test, so a service that misreports its own state
    // cannot hide a switch. The size is compared as well as the mode, since a set can resize the
    // screen separately from the CRTC.
    void ExpectNothingChanged()
    {
        const std::optional<oracle::Mode> now = oracle::CurrentMode();
        ASSERT_TRUE(now);
        EXPECT_EQ(now->id, initialModeId()) << "the mode in force changed";
        const oracle::Screen screen = oracle::ScreenSize();
        EXPECT_EQ(screen.width, screenBefore_.width);
        EXPECT_EQ(screen.height, screenBefore_.height);
    }

private:
    oracle::Screen screenBefore_;
};

// Zero-initialised, so serviceModeId stays 0 and the service has only the size, depth and rate to
// find a mode by.
DEVMODEA handMade(DWORD width, DWORD height, DWORD bits, DWORD hertz)
{
    DEVMODEA record{};
    record.dmFields = kChangeFields;
    record.dmPelsWidth = width;
    record.dmPelsHeight = height;
    record.dmBitsPerPel = bits;
    record.dmDisplayFrequency = hertz;
    return record;
}

TEST_F(TestFlagChecksWithoutChanging, AcceptsEveryListedMode)
{
    const std::vector<DEVMODEA> listed = Walk();
    ASSERT_FALSE(listed.empty());
    // The second value also asks for a store; CDS_TEST must still keep the call from switching the
    // mode.
    for (const DWORD flags : {CDS_TEST, CDS_TEST | CDS_UPDATEREGISTRY}) {
        // A copy for each pass, so marking dmFields below does not reach the records the next
        // flags value starts from.
        for (DEVMODEA record : listed) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << ", mode id " << record.serviceModeId);
            EXPECT_EQ(display().change(record, flags), DISP_CHANGE_SUCCESSFUL) << "as the query left it";
            record.dmFields = kChangeFields;
            EXPECT_EQ(display().change(record, flags), DISP_CHANGE_SUCCESSFUL) << "as the window marks it";
        }
    }
    ExpectNothingChanged();
}

TEST_F(TestFlagChecksWithoutChanging, AcceptsAHandMadeRecordOfAnOfferedMode)
{
    DEVMODEA sizeOnly{};
    // Depth and rate stay 0 and unmarked: a record may leave them out and still match 800x600.
    sizeOnly.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    sizeOnly.dmPelsWidth = 800;
    sizeOnly.dmPelsHeight = 600;
    for (DEVMODEA record : {handMade(1024, 768, 32, 60), handMade(1280, 1024, 32, 75), handMade(1920, 1080, 32, 60),
                            handMade(640, 480, 32, 60), sizeOnly}) {
        SCOPED_TRACE(testing::Message() << record.dmPelsWidth << "x" << record.dmPelsHeight << " at "
                                        << record.dmDisplayFrequency);
        EXPECT_EQ(display().change(record, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
    }
    ExpectNothingChanged();
}

TEST_F(TestFlagChecksWithoutChanging, RefusesWhatTheOutputDoesNotOffer)
{
    struct Case {
        const char* what;
        void (*alter)(DEVMODEA&);
    };
    // clang-format off
    const Case cases[] = {
        {"a size not offered", [](DEVMODEA& r) { r.dmPelsWidth = 1000; r.dmPelsHeight = 700; }},
        {"a width not offered at that height", [](DEVMODEA& r) { r.dmPelsWidth += 1; }},
        {"a depth not offered", [](DEVMODEA& r) { r.dmBitsPerPel = 16; }},
        {"a frequency not offered", [](DEVMODEA& r) { r.dmDisplayFrequency = 61; }},
        {"an interlaced scan", [](DEVMODEA& r) { r.dmFields |= DM_DISPLAYFLAGS; r.dmDisplayFlags = DM_INTERLACED; }},
    };
    // clang-format on
    DEVMODEA listed = Query(1);
    listed.dmFields = kChangeFields;
    for (const Case& c : cases) {
        // Fresh copies for each case, so alterations do not pile up. The listed copy keeps its
        // serviceModeId while its fields are altered, which shows that a valid id does not get a
        // contradicting record accepted.
        for (DEVMODEA record :
             {listed, handMade(listed.dmPelsWidth, listed.dmPelsHeight, 32, listed.dmDisplayFrequency)}) {
            c.alter(record);
            SCOPED_TRACE(testing::Message() << c.what << (record.serviceModeId != 0 ? ", listed" : ", hand-made"));
            EXPECT_EQ(display().change(record, CDS_TEST), DISP_CHANGE_BADMODE);
        }
    }
    ExpectNothingChanged();
}

} // namespace
