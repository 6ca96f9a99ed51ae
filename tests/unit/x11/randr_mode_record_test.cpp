// How a record handed back to the RandR display is turned into a mode: a
// listed record names exactly the mode it was listed for, even among modes
// that look alike; a hand-made one names the output's first mode that fits;
// any flagged value that disagrees names none.
#include "platform/display/x11/RandrModeRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace display::x11;

namespace {

// Runs the two directions of the record conversion against one hand-built screen, without an X
// server. DescribeMode writes a mode and its output into a record, and ModeNamedBy reads a record
// back into a pointer to one of the screen's modes, or null. The fixture owns that screen, and its
// helpers build records either through DescribeMode or field by field. The tests then compare mode
// ids, or the pointers themselves where a full round trip is wanted.
constexpr DWORD kBitsPerPixel = 32;
// The set that DescribeMode marks by itself. Unlike kChangeFields it includes the display flags,
// so only records marked with it have their interlacing compared.
constexpr DWORD kQueryFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY | DM_DISPLAYFLAGS;
// The fields that the window marks before it hands a listed record back.
constexpr DWORD kChangeFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
// Both bits are needed for a hand-made record to name a mode; either one alone names none.
constexpr DWORD kSize = DM_PELSWIDTH | DM_PELSHEIGHT;

constexpr xcb_randr_output_t kEdp = 0x60;
constexpr xcb_randr_output_t kHdmi = 0x61;

// Three modes of 1920x1080 that all round to 60 Hz, so that only the mode id
// tells a listed record's mode from the others.
constexpr xcb_randr_mode_t k1080At60 = 0x41;
// 59'940 mHz is labelled 60 Hz, so a record's dmDisplayFrequency cannot tell this mode from
// k1080At60.
constexpr xcb_randr_mode_t k1080At5994 = 0x42;
// Equal to k1080At60 in size and rate; only the interlaced flag and the id differ.
constexpr xcb_randr_mode_t k1080Interlaced = 0x43;
constexpr xcb_randr_mode_t k768At60 = 0x44;
constexpr xcb_randr_mode_t k768At75 = 0x45;
constexpr xcb_randr_mode_t k1440At60 = 0x46;

// Holds the screen that the tests read, plus helpers that make records and resolve them on eDP-1.
class RandrModeRecord : public ::testing::Test {
protected:
    // Lists the modes first and lets the outputs refer to them by id. eDP-1 deliberately puts the
    // interlaced mode before the progressive ones, so a search in the screen's order would give
    // other answers than a search in the output's order.
    RandrModeRecord()
    {
        // clang-format off
        screen_.modes = {
            {k1080At60, 1920, 1080, false, {60'000, 60}},
            {k1080At5994, 1920, 1080, false, {59'940, 60}},
            {k1080Interlaced, 1920, 1080, true, {60'000, 60}},
            {k768At60, 1024, 768, false, {60'004, 60}},
            {k768At75, 1024, 768, false, {75'029, 75}},
            {k1440At60, 2560, 1440, false, {59'951, 60}},
        };
        // clang-format on
        // The output's own order differs from the screen's, and decides.
        screen_.outputs = {
            {kEdp, "eDP-1", true, 0x50, {k1080Interlaced, k1080At5994, k1080At60, k768At60, k768At75}, {0x50}},
            {kHdmi, "HDMI-1", true, 0x51, {k1440At60, k1080At60}, {0x51}},
        };
    }

    // The lookup is dereferenced unchecked, which holds because the constructor always adds kEdp.
    const RandrOutput& edp() const { return *screen_.output(kEdp); }

    // What a query of mode on output fills in, marked with fields.
    DEVMODEA Listed(xcb_randr_mode_t mode, DWORD fields = kChangeFields, xcb_randr_output_t output = kEdp) const
    {
        DEVMODEA record{};
        DescribeMode(*screen_.mode(mode), *screen_.output(output), kBitsPerPixel, record);
        // Must follow DescribeMode, which writes dmFields itself and would otherwise replace the
        // marks the test asked for.
        record.dmFields = fields;
        return record;
    }

    // Leaves the service fields zero, so no mode id is given and only the flagged values can pick
    // a mode. Values are stored even when their bit is absent from fields, which lets a case show
    // that an unflagged value is ignored.
    static DEVMODEA HandMade(DWORD fields, DWORD width, DWORD height, DWORD hertz = 0, DWORD displayFlags = 0,
                             DWORD bitsPerPixel = kBitsPerPixel)
    {
        DEVMODEA record{};
        record.dmFields = fields;
        record.dmBitsPerPel = bitsPerPixel;
        record.dmPelsWidth = width;
        record.dmPelsHeight = height;
        record.dmDisplayFlags = displayFlags;
        record.dmDisplayFrequency = hertz;
        return record;
    }

    // The id of the mode that record names on eDP-1; 0 for none.
    xcb_randr_mode_t Named(const DEVMODEA& record) const
    {
        // Null becomes 0, which cannot be mistaken for a hit because no mode in the fixture has
        // the id 0.
        const RandrMode* mode = ModeNamedBy(record, screen_, edp(), kBitsPerPixel);
        return mode != nullptr ? mode->id : 0;
    }

    RandrScreen screen_;
};

struct NamingCase {
    const char* what;
    DEVMODEA record;
    xcb_randr_mode_t named; // 0: none
};

TEST_F(RandrModeRecord, ListedRecordNamesExactlyItsMode)
{
    // Takes the record by value, so each case alters its own copy after DescribeMode has filled it
    // in.
    const auto with = [](DEVMODEA record, auto change) {
        change(record);
        return record;
    };
    // clang-format off
    const NamingCase cases[] = {
        {"the mode it was listed for, not its look-alike", Listed(k1080At60), k1080At60},
        {"its look-alike, listed, names itself", Listed(k1080At5994), k1080At5994},
        {"an interlaced mode with the flags marked", Listed(k1080Interlaced, kQueryFields), k1080Interlaced},
        {"the mode id decides even with nothing flagged", Listed(k1080At60, 0), k1080At60},
        {"a mode that only another output offers", Listed(k1440At60, kChangeFields, kHdmi), 0},
        {"a flagged width that disagrees", with(Listed(k1080At60), [](DEVMODEA& r) { r.dmPelsWidth = 1024; }), 0},
        {"a flagged height that disagrees", with(Listed(k1080At60), [](DEVMODEA& r) { r.dmPelsHeight = 768; }), 0},
        {"a flagged rate that disagrees", with(Listed(k1080At60), [](DEVMODEA& r) { r.dmDisplayFrequency = 75; }), 0},
        {"a flagged interlace that disagrees",
         with(Listed(k1080At60, kQueryFields), [](DEVMODEA& r) { r.dmDisplayFlags = DM_INTERLACED; }), 0},
        {"flagged progressive on an interlaced mode",
         with(Listed(k1080Interlaced, kQueryFields), [](DEVMODEA& r) { r.dmDisplayFlags = 0; }), 0},
        {"a flagged depth other than the screen's",
         with(Listed(k1080At60), [](DEVMODEA& r) { r.dmBitsPerPel = 16; }), 0},
        {"values left unflagged are not compared",
         with(Listed(k1080At60, 0),
              [](DEVMODEA& r) {
                  // Each of these values contradicts the mode, but dmFields is 0, so the mode id
                  // alone decides.
                  r.dmBitsPerPel = 16;
                  r.dmPelsWidth = 1024;
                  r.dmPelsHeight = 768;
                  r.dmDisplayFrequency = 75;
                  r.dmDisplayFlags = DM_INTERLACED;
              }),
         k1080At60},
    };
    // clang-format on
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Named(c.record), c.named);
    }
}

// On eDP-1 the 1920x1080 modes come as 0x43 (interlaced), 0x42, 0x41. Size alone therefore gives
// 0x43, adding progressive skips to 0x42, and adding 60 Hz still gives 0x42 because 59.94 Hz
// carries the same label.
TEST_F(RandrModeRecord, HandMadeRecordNamesTheOutputsFirstModeThatFits)
{
    const NamingCase cases[] = {
        {"size alone: the first of that size", HandMade(kSize, 1920, 1080), k1080Interlaced},
        {"size and progressive", HandMade(kSize | DM_DISPLAYFLAGS, 1920, 1080), k1080At5994},
        {"size, rate and progressive", HandMade(kSize | DM_DISPLAYFREQUENCY | DM_DISPLAYFLAGS, 1920, 1080, 60),
         k1080At5994},
        {"size and interlaced", HandMade(kSize | DM_DISPLAYFLAGS, 1920, 1080, 0, DM_INTERLACED), k1080Interlaced},
        {"60 Hz", HandMade(kSize | DM_DISPLAYFREQUENCY, 1024, 768, 60), k768At60},
        {"75 Hz", HandMade(kSize | DM_DISPLAYFREQUENCY, 1024, 768, 75), k768At75},
        {"an unflagged rate is not compared", HandMade(kSize, 1024, 768, 75), k768At60},
        {"the screen's depth", HandMade(kSize | DM_BITSPERPEL, 1024, 768), k768At60},
        {"a rate that the output lacks", HandMade(kSize | DM_DISPLAYFREQUENCY, 1024, 768, 85), 0},
        {"a size that only another output offers", HandMade(kSize, 2560, 1440), 0},
        {"another depth", HandMade(kSize | DM_BITSPERPEL, 1024, 768, 0, 0, 24), 0},
        {"a width without a height", HandMade(DM_PELSWIDTH, 1024, 768), 0},
        {"a height without a width", HandMade(DM_PELSHEIGHT, 1024, 768), 0},
        {"a size given but not flagged", HandMade(0, 1024, 768), 0},
        {"a record of zeros", DEVMODEA{}, 0},
    };
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Named(c.record), c.named);
    }
}

TEST_F(RandrModeRecord, EveryListedModeComesBackAsItself)
{
    for (const RandrOutput& output : screen_.outputs)
        for (xcb_randr_mode_t id : output.modes) {
            SCOPED_TRACE(output.name + " mode " + std::to_string(id));
            DEVMODEA record{};
            DescribeMode(*screen_.mode(id), output, kBitsPerPixel, record);
            // Compares pointers, so the result has to be the screen's own entry and not merely one
            // with equal values.
            EXPECT_EQ(ModeNamedBy(record, screen_, output, kBitsPerPixel), screen_.mode(id));
        }
}

TEST_F(RandrModeRecord, DescriptionTellsTheModeAndNothingLeftOver)
{
    DEVMODEA record;
    // Fills the record with a nonzero pattern, so that a checked field DescribeMode failed to
    // write would show up.
    std::memset(&record, 0xAB, sizeof record);
    DescribeMode(*screen_.mode(k768At75), edp(), kBitsPerPixel, record);

    EXPECT_STREQ(record.dmDeviceName, "eDP-1");
    // Starts at the terminator, so the whole tail of the name field has to be zero.
    for (std::size_t i = std::strlen("eDP-1"); i < sizeof record.dmDeviceName; ++i)
        EXPECT_EQ(record.dmDeviceName[i], '\0') << "at " << i;
    EXPECT_EQ(record.dmFields, kQueryFields);
    EXPECT_EQ(record.dmBitsPerPel, kBitsPerPixel);
    EXPECT_EQ(record.dmPelsWidth, 1024u);
    EXPECT_EQ(record.dmPelsHeight, 768u);
    EXPECT_EQ(record.dmDisplayFlags, 0u);
    EXPECT_EQ(record.dmDisplayFrequency, 75u);
    EXPECT_EQ(record.serviceModeId, k768At75);
    // The millihertz keep what the rounded 75 Hz above loses.
    EXPECT_EQ(record.serviceMilliHz, 75'029u);
    EXPECT_EQ(record.serviceOutputId, kEdp);

    // Reuses the filled record: the flags have to change from 0 to DM_INTERLACED.
    DescribeMode(*screen_.mode(k1080Interlaced), edp(), kBitsPerPixel, record);
    EXPECT_EQ(record.dmDisplayFlags, DM_INTERLACED);
}

TEST_F(RandrModeRecord, LongOutputNameIsCutAndEndsTheField)
{
    RandrOutput output = edp();
    // Forty characters are enough to fill the name field and be cut, provided the field has fewer
    // than 41 bytes.
    output.name = std::string(40, 'n');
    DEVMODEA record;
    std::memset(&record, 0xAB, sizeof record);
    DescribeMode(*screen_.mode(k1080At60), output, kBitsPerPixel, record);

    // Reading the field as a C string relies on a terminator in its last byte. Without one, the
    // 0xAB bytes or whatever follows would be read too, and the length would not match.
    EXPECT_EQ(std::string(record.dmDeviceName), std::string(sizeof record.dmDeviceName - 1, 'n'));
}

} // namespace
