// The service's monitors and modes as the display-settings records describe
// them, and the mode a record handed back names, over hand-built states.
#include "MutterStates.h"

#include "platform/display/gnome/MutterModeRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace gnome_states;

namespace {

// Turns modes into DEVMODEA records with DescribeMode and leads records back to modes with
// ModeNamedBy, checking that the round trip is exact and that a record which no longer fits names
// nothing. The record starts zeroed, so what DescribeMode leaves alone stays 0. Most tests begin
// with PanelAndMonitor, a panel with four modes and a monitor with two, and alter that copy before
// the call. Modes are addressed by a ModeRef of monitor index and mode index, both counted from 0.
DEVMODEA Described(const MutterState& state, ModeRef ref)
{
    DEVMODEA record{};
    DescribeMode(state, ref, record);
    return record;
}

// The answer is an index into the state's monitors, not into its logical monitors. With HDMI-1
// listed first and no primary, the result is therefore 1, the place of HDMI-1 among the monitors.
// A primary whose connector is not listed gives no answer.
TEST(MutterDefaultMonitor, IsTheMonitorOfThePrimaryLogicalMonitor)
{
    struct Case {
        const char* what;
        std::vector<MutterLogicalMonitor> logical;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"primary first", {Logical(0, 0, "eDP-1", true), Logical(1024, 0, "HDMI-1")}, 0},
        {"primary second", {Logical(0, 0, "eDP-1"), Logical(1024, 0, "HDMI-1", true)}, 1},
        {"no primary: the first logical monitor", {Logical(0, 0, "HDMI-1"), Logical(1920, 0, "eDP-1")}, 1},
        {"one lit, not primary", {Logical(0, 0, "HDMI-1")}, 1},
        {"nothing lit", {}, std::nullopt},
        {"a monitor the state does not list", {Logical(0, 0, "DP-9", true)}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MutterState state = PanelAndMonitor();
        state.logicalMonitors = c.logical;
        EXPECT_EQ(DefaultMonitor(state), c.expected);
    }
}

TEST(MutterModeRecord, CarriesSizeDepthWholeAndExactRateAndThePlaces)
{
    // Mode 2 of the panel runs at 59.94 Hz and mode 3 at 60 Hz with the same size, so this one
    // shows the whole rate and the exact rate differing.
    const DEVMODEA record = Described(PanelAndMonitor(), {0, 2});
    EXPECT_STREQ(record.dmDeviceName, "eDP-1");
    EXPECT_EQ(record.dmPelsWidth, 1024u);
    EXPECT_EQ(record.dmPelsHeight, 768u);
    EXPECT_EQ(record.dmBitsPerPel, 32u);
    EXPECT_EQ(record.dmDisplayFrequency, 60u);
    EXPECT_EQ(record.serviceMilliHz, 59940u);
    // The places are stored counted from 1: mode index 2 becomes 3 and monitor index 0 becomes 1.
    // That leaves 0 free to mean that a record carries no place.
    EXPECT_EQ(record.serviceModeId, 3u);
    EXPECT_EQ(record.serviceOutputId, 1u);
    EXPECT_EQ(record.dmFields, DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY | DM_DISPLAYFLAGS);
}

// Both numbers are rounded from the rate itself, not one from the other. 59.4999 Hz gives 59500
// millihertz, and rounding that again would give 60 instead of 59.
TEST(MutterModeRecord, RatesRoundToTheNearest)
{
    struct Case {
        double hz;
        DWORD hertz;
        DWORD milliHz;
    };
    // clang-format off
    const Case cases[] = {
        { 59.939998626708984, 60, 59940 }, { 60.0, 60, 60000 },
        { 74.757919311523438, 75, 74758 }, { 59.4999, 59, 59500 },
        { 29.97002, 30, 29970 },           { 0.0, 0, 0 },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        EXPECT_EQ(Hertz(c.hz), c.hertz);
        EXPECT_EQ(MilliHz(c.hz), c.milliHz);
    }
}

TEST(MutterModeRecord, AConnectorTooLongForTheNameIsCutAndEndsInZero)
{
    MutterState state = PanelAndMonitor();
    state.monitors[0].identity.connector = std::string(40, 'x');
    const DEVMODEA record = Described(state, {0, 0});
    // strlen finds the closing zero in the last byte of the field, so 40 characters are cut to the
    // field's size less one.
    EXPECT_EQ(std::strlen(record.dmDeviceName), sizeof record.dmDeviceName - 1);
}

TEST(MutterModeNamedBy, ARecordOfALongConnectorNamesItsModeOnThatMonitorAlone)
{
    MutterState state = PanelAndMonitor();
    // The two connectors differ only after 40 equal characters, beyond what the name field holds.
    // Both monitors thus get the same cut name, and only the places in the record can tell them
    // apart.
    const std::string shared(40, 'x');
    state.monitors[0].identity.connector = shared + "-1";
    state.monitors[1].identity.connector = shared + "-2";
    state.logicalMonitors = {Logical(0, 0, shared + "-1", true), Logical(1024, 0, shared + "-2")};
    const DEVMODEA record = Described(state, {1, 1});
    EXPECT_EQ(ModeNamedBy(record, state), (ModeRef{1, 1}));
    DEVMODEA elsewhere = record;
    // Two bytes are copied so that the closing zero goes along and the name reads as just "y". The
    // places still point at monitor 1, mode 1, but the name has to agree too.
    std::memcpy(elsewhere.dmDeviceName, "y", 2);
    EXPECT_EQ(ModeNamedBy(elsewhere, state), std::nullopt) << "a name that is not the connector's start";
}

// The exact rate is kept in 32 bits, so the largest one that fits is 4294967.295 Hz, which is
// 4294967295 millihertz; one millihertz more is refused. A rate of 2^32 + 60 Hz would look like 60
// Hz if it were cut to 32 bits. NaN compares false with any bound, so a check that only looks for
// values outside the range would let it through. Width and height must be at least 1, while a rate
// of 0 is accepted.
TEST(MutterModeRecord, ModesWhoseNumbersTheRecordCannotHoldAreDropped)
{
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        int width;
        int height;
        double hz;
        bool held;
    };
    // clang-format off
    const Case cases[] = {
        {"an ordinary mode",                 1024, 768, 60.0,          true},
        {"the widest and tallest",           std::numeric_limits<std::int32_t>::max(),
                                             std::numeric_limits<std::int32_t>::max(), 60.0, true},
        {"a rate of 0",                      1024, 768, 0.0,           true},
        {"the fastest rate in millihertz",   1024, 768, 4294967.295,   true},
        {"a rate past the millihertz field", 1024, 768, 4294967.296,   false},
        {"10^10 Hz",                         1024, 768, 1e10,          false},
        {"2^32 + 60 Hz",                     1024, 768, 4294967356.0,  false},
        {"a negative rate",                  1024, 768, -60.0,         false},
        {"no rate at all",                   1024, 768, kNan,          false},
        {"an endless rate",                  1024, 768, kInfinity,     false},
        {"a width of -1",                    -1,   768, 60.0,          false},
        {"a height of 0",                    1024, 0,   60.0,          false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MutterState state = PanelAndMonitor();
        // The mode goes to the end of the second monitor, which had two: three remain if it is
        // held, two if it is dropped. The panel's four must survive either way.
        state.monitors[1].modes.push_back(Mode(c.width, c.height, c.hz));
        EXPECT_EQ(RecordHolds(state.monitors[1].modes.back()), c.held);
        DropModesTheRecordCannotHold(state);
        EXPECT_EQ(state.monitors[1].modes.size(), c.held ? 3u : 2u);
        EXPECT_EQ(state.monitors[0].modes.size(), 4u);
    }
}

TEST(MutterModeNamedBy, TheRecordsOwnPlacesNameTheExactMode)
{
    const MutterState state = PanelAndMonitor();
    // This walks both monitors through all their modes, including the panel's two that share size
    // and whole rate. A search by label would give the first of those for both; the places keep
    // them apart.
    for (std::size_t monitor = 0; monitor < state.monitors.size(); ++monitor)
        for (std::size_t mode = 0; mode < state.monitors[monitor].modes.size(); ++mode) {
            const ModeRef ref{monitor, mode};
            EXPECT_EQ(ModeNamedBy(Described(state, ref), state), ref) << monitor << "/" << mode;
        }
}

// The places alone are not trusted: what stands there must still agree with the record. Changing
// the rate from 59.94 to 60.0 keeps the whole rate at 60, so it is the exact rate that gives the
// mismatch. Swapping the monitors is noticed by the name, and cutting the list to two leaves no
// mode at index 2.
TEST(MutterModeNamedBy, ARecordThatNoLongerFitsTheStateNamesNothing)
{
    struct Case {
        const char* what;
        void (*alter)(MutterState&, DEVMODEA&);
    };
    const Case cases[] = {
        {"the mode at its place has another rate",
         [](MutterState& s, DEVMODEA&) { s.monitors[0].modes[2].refreshHz = 60.0; }},
        {"the mode at its place has another size",
         [](MutterState& s, DEVMODEA&) { s.monitors[0].modes[2].width = 1280; }},
        {"the list is shorter", [](MutterState& s, DEVMODEA&) { s.monitors[0].modes.resize(2); }},
        {"the monitor at its place is another",
         [](MutterState& s, DEVMODEA&) { std::swap(s.monitors[0], s.monitors[1]); }},
        {"the monitor is gone", [](MutterState& s, DEVMODEA&) { s.monitors.resize(0); }},
        {"the record flags another depth", [](MutterState&, DEVMODEA& r) { r.dmBitsPerPel = 16; }},
        {"the record flags another frequency", [](MutterState&, DEVMODEA& r) { r.dmDisplayFrequency = 59; }},
        {"the record flags interlacing", [](MutterState&, DEVMODEA& r) { r.dmDisplayFlags = DM_INTERLACED; }},
        {"the record has a place but no monitor", [](MutterState&, DEVMODEA& r) { r.serviceOutputId = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MutterState state = PanelAndMonitor();
        // The record has to be made before alter runs; otherwise it would describe the changed
        // state and still fit.
        DEVMODEA record = Described(state, {0, 2});
        c.alter(state, record);
        EXPECT_EQ(ModeNamedBy(record, state), std::nullopt);
    }
}

// With no places in the record, the search covers the default monitor, here the panel, and needs
// both width and height flagged. A flagged rate of 0 or 1 asks for no particular rate: at the size
// in force it keeps the current mode, index 3, rather than the earlier index 2 of the same size;
// at another size it takes the first mode of that size. 1280x720 at 60 finds nothing because the
// panel offers that size at 75.
TEST(MutterModeNamedBy, ARecordWithoutPlacesNamesTheFirstMatchOfTheDefaultMonitor)
{
    struct Case {
        const char* what;
        DWORD fields;
        DWORD width;
        DWORD height;
        DWORD hertz;
        std::optional<ModeRef> expected;
    };
    const DWORD size = DM_PELSWIDTH | DM_PELSHEIGHT;
    const Case cases[] = {
        {"one of a pair with one label: the first", size | DM_DISPLAYFREQUENCY, 1024, 768, 60, ModeRef{0, 2}},
        {"size alone", size, 800, 600, 0, ModeRef{0, 1}},
        {"another monitor's mode", size, 1920, 1080, 60, std::nullopt},
        {"no such rate", size | DM_DISPLAYFREQUENCY, 1280, 720, 60, std::nullopt},
        {"no size flagged", DM_DISPLAYFREQUENCY, 800, 600, 60, std::nullopt},
        {"all zeros", 0, 0, 0, 0, std::nullopt},
        {"rate 0 at the size in force: the mode in force", size | DM_DISPLAYFREQUENCY, 1024, 768, 0, ModeRef{0, 3}},
        {"rate 1 at another size: its first mode", size | DM_DISPLAYFREQUENCY, 1280, 720, 1, ModeRef{0, 0}},
        {"rate 0 and no size", size | DM_DISPLAYFREQUENCY, 0, 0, 0, std::nullopt},
    };
    const MutterState state = PanelAndMonitor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DEVMODEA record{};
        // Only what dmFields flags counts: the case without size flags fills in 800 and 600 and
        // still names nothing.
        record.dmFields = c.fields;
        record.dmPelsWidth = c.width;
        record.dmPelsHeight = c.height;
        record.dmDisplayFrequency = c.hertz;
        EXPECT_EQ(ModeNamedBy(record, state), c.expected);
    }
}

} // namespace
