// The record rules that every backend shares: which of an output's modes a
// record names, the default rate that a rate of 0 or 1 asks for, and the
// display name a record carries.
#include "platform/display/ModeRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using display::DeviceName;
using display::ModeNamedBy;
using display::OutputModes;
using display::RecordMode;

namespace {

// The flags in dmFields tell which members of a record count; a member that is filled in but not
// flagged is not asked for.
constexpr DWORD kSize = DM_PELSWIDTH | DM_PELSHEIGHT;
constexpr DWORD kSizeAndRate = kSize | DM_DISPLAYFREQUENCY;

// In the output's own order: the mode it prefers first, as RandR lists them.
// clang-format off
const std::vector<RecordMode> kModes = {
    {11, 1024, 768, 60, 60'004, false},
    {12, 1024, 768, 75, 75'029, false},
    {13, 800, 600, 60, 60'317, false},
    {14, 800, 600, 56, 56'250, false},
    {15, 1920, 1080, 60, 60'000, true},
};
// clang-format on
constexpr std::size_t k1024At75 = 1;

OutputModes Output(std::optional<std::size_t> inForce, bool idsArePlaces = false)
{
    // The 32 is the one colour depth this output offers. idsArePlaces tells whether a mode's id is
    // the server's own or merely its position in the list.
    return {kModes, inForce, 32, idsArePlaces};
}

// Leaves the service's id and exact rate at zero, so such a record can be matched only by its
// flagged members.
DEVMODEA HandMade(DWORD fields, DWORD width, DWORD height, DWORD hertz)
{
    DEVMODEA record{};
    record.dmFields = fields;
    record.dmPelsWidth = width;
    record.dmPelsHeight = height;
    record.dmDisplayFrequency = hertz;
    return record;
}

TEST(ModeRecord, ARateOfZeroOrOneAsksForTheDefaultRateOfTheSize)
{
    struct Case {
        const char* what;
        DEVMODEA record;
        std::optional<std::size_t> inForce;
        // Index into kModes of the mode the record must name, or empty when it must name none.
        std::optional<std::size_t> named;
    };
    // The listed 1920x1080 mode is interlaced. With the scan flagged, DM_INTERLACED finds it at
    // index 4, while a flagged 0 asks for a progressive mode and finds nothing.
    DEVMODEA interlaced = HandMade(kSizeAndRate | DM_DISPLAYFLAGS, 1920, 1080, 0);
    interlaced.dmDisplayFlags = DM_INTERLACED;
    DEVMODEA progressive = interlaced;
    progressive.dmDisplayFlags = 0;
    DEVMODEA deep = HandMade(kSizeAndRate | DM_BITSPERPEL, 1024, 768, 0);
    // The output offers 32 bits, so a flagged depth of 16 rules out a size that is otherwise
    // listed.
    deep.dmBitsPerPel = 16;
    // clang-format off
    const Case cases[] = {
        {"0 at the size in force: the rate in force",  HandMade(kSizeAndRate, 1024, 768, 0), k1024At75, k1024At75},
        {"1 at the size in force: the rate in force",  HandMade(kSizeAndRate, 1024, 768, 1), k1024At75, k1024At75},
        {"0 at another size: its first mode",          HandMade(kSizeAndRate, 800, 600, 0), k1024At75, 2},
        {"1 at another size: its first mode",          HandMade(kSizeAndRate, 800, 600, 1), k1024At75, 2},
        {"0 with no mode in force: the first mode",    HandMade(kSizeAndRate, 1024, 768, 0), std::nullopt, 0},
        {"0 with the scan of the size",                interlaced, k1024At75, 4},
        {"0 with a scan the size does not offer",      progressive, k1024At75, std::nullopt},
        {"0 with a depth not offered",                 deep, k1024At75, std::nullopt},
        {"0 at a size not offered",                    HandMade(kSizeAndRate, 1000, 700, 0), k1024At75, std::nullopt},
        {"0 with a size of zeros",                     HandMade(kSizeAndRate, 0, 0, 0), k1024At75, std::nullopt},
        {"0 with no size flagged",                     HandMade(DM_DISPLAYFREQUENCY, 1024, 768, 0), k1024At75, std::nullopt},
        {"0 with a width alone",                       HandMade(DM_PELSWIDTH | DM_DISPLAYFREQUENCY, 1024, 0, 0), k1024At75, std::nullopt},
        {"0 unflagged: the size's first mode",         HandMade(kSize, 1024, 768, 0), k1024At75, 0},
        {"2 is a rate, and none has it",               HandMade(kSizeAndRate, 1024, 768, 2), k1024At75, std::nullopt},
        {"a whole rate names that rate",               HandMade(kSizeAndRate, 1024, 768, 60), k1024At75, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The default rate depends on the size in force. With 1024x768 at 75 Hz in force, a rate
        // of 0 at 1024x768 names index 1, not the preferred index 0. At 800x600 there is no rate
        // in force to keep, so the first mode of that size, index 2, is taken. If the rate is not
        // flagged at all, the mode in force plays no part and 1024x768 gives index 0.
        EXPECT_EQ(ModeNamedBy(c.record, Output(c.inForce)), c.named);
    }
}

TEST(ModeRecord, AListedRecordWithARateOfZeroStillNamesItsOwnMode)
{
    for (const bool idsArePlaces : {false, true}) {
        SCOPED_TRACE(idsArePlaces ? "ids are places" : "ids are the server's");
        DEVMODEA record{};
        display::DescribeMode(kModes[3], "DP-1", 7, 32, record);
        // By the default rule 800x600 with a rate of 0 would name index 2, the first of that size.
        // The record was written from index 3, and the identity it carries must win over that
        // rule, whichever kind of id it is.
        record.dmDisplayFrequency = 0;
        EXPECT_EQ(ModeNamedBy(record, Output(k1024At75, idsArePlaces)), 3u);
    }
}

TEST(ModeRecord, AnIdThatIsAPlaceMustStillHaveTheRecordsSizeAndExactRate)
{
    DEVMODEA record{};
    display::DescribeMode(kModes[0], "DP-1", 7, 32, record);
    // The whole rate stays 60 and the id stays that of index 0; just the exact rate moves, from
    // 60004 to 59940 millihertz.
    record.serviceMilliHz = 59'940;
    EXPECT_EQ(ModeNamedBy(record, Output(k1024At75, false)), 0u) << "the server's own id names the mode alone";
    // A place says nothing about which mode holds it now, so the size and exact rate have to
    // confirm it. No listed 1024x768 mode runs at 59940, hence no match.
    EXPECT_EQ(ModeNamedBy(record, Output(k1024At75, true)), std::nullopt);
}

TEST(ModeRecord, TheDeviceNameIsCutToFitAndReadBackWithoutAZeroByte)
{
    struct Case {
        const char* what;
        std::string name;
        std::string readBack;
    };
    const Case cases[] = {
        {"a short name", "HDMI-1", "HDMI-1"},
        {"no name", "", ""},
        {"31 bytes fit", std::string(31, 'a'), std::string(31, 'a')},
        {"a longer name is cut", std::string(40, 'b'), std::string(31, 'b')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DEVMODEA record{};
        // Filled with a visible character first, so a name written without its closing zero byte
        // would be read back with a tail of x's.
        std::memset(record.dmDeviceName, 'x', sizeof record.dmDeviceName);
        display::SetDeviceName(record, c.name);
        EXPECT_EQ(DeviceName(record), c.readBack);
    }
    DEVMODEA full{};
    // The field is 32 bytes long: a name set through SetDeviceName gets 31 of them and a zero
    // byte. Here all 32 are taken, and reading has to stop at the end of the field by itself.
    std::memset(full.dmDeviceName, 'c', sizeof full.dmDeviceName);
    EXPECT_EQ(DeviceName(full), std::string(32, 'c')) << "a name that fills the field has no zero byte after it";
}

} // namespace
