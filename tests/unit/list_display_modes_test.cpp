// How the main window fills its mode list from the display.
#include "WindowTest.h"

#include "modes/ModeLabel.h"
#include "tests/unit/forms/ScopedLineLimit.h"

#include <optional>
#include <ostream>
#include <vector>

namespace {

// The two 1024x768 modes differ only in their rate, so their lines differ only in the last number
// and a selection has to tell 60 Hz from 75 Hz.
const Mode m640{640, 480, 32, 60};
const Mode m800{800, 600, 32, 60};
const Mode m1024{1024, 768, 32, 60};
const Mode m1024at75{1024, 768, 32, 75};

using ListDisplayModes = WindowTest;

struct ListingCase {
    const char* name;
    std::vector<Mode> modes;
    std::optional<Mode> inForce; // empty: the query of the mode in force fails
    std::vector<AnsiString> lines;
    // Expected index into the lines, counted from 0, or -1 when no line may be selected.
    int selected;
};

// Printed by its name, which keeps the test's name the same from run to run.
void PrintTo(const ListingCase& listing, std::ostream* os)
{
    *os << listing.name;
}

class ModeList : public WindowTest, public testing::WithParamInterface<ListingCase> {};

TEST_P(ModeList, HoldsEveryOfferedModeInTheDisplaysOrderAndSelectsTheLastLineOfTheModeInForce)
{
    const ListingCase& c = GetParam();
    display.setModes(c.modes);
    // Without a value the query of the mode in force fails and its record stays zeroed. That
    // record reads "0x0, 0 Bits, 0 Hz", which is why a listed mode of zeros gets selected in one
    // of the cases.
    display.setModeInForce(c.inForce);

    // The display has to be set up before this call, because the list is filled while the window
    // is built.
    TForm1& window = OpenWindow();

    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(window.ComboBox1->ItemIndex(), c.selected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ModeList, ModeList,
    testing::Values(
        ListingCase{"in_the_displays_order", {m1024at75, m640, m1024, m800}, m1024,
                    {"1024x768, 32 Bits, 75 Hz", "640x480, 32 Bits, 60 Hz", "1024x768, 32 Bits, 60 Hz",
                     "800x600, 32 Bits, 60 Hz"},
                    2},
        ListingCase{"no_modes_nothing_selected", {}, m1024, {}, -1},
        // The fourth mode differs from the second only outside the label.
        ListingCase{"of_two_identical_lines_the_later_selected",
                    {m640, m1024, m800, Mode{1024, 768, 32, 60, DM_INTERLACED}, m1024at75}, m1024,
                    {"640x480, 32 Bits, 60 Hz", "1024x768, 32 Bits, 60 Hz", "800x600, 32 Bits, 60 Hz",
                     "1024x768, 32 Bits, 60 Hz", "1024x768, 32 Bits, 75 Hz"},
                    3},
        ListingCase{"mode_in_force_not_offered", {m640, m800}, m1024,
                    {"640x480, 32 Bits, 60 Hz", "800x600, 32 Bits, 60 Hz"}, -1},
        ListingCase{"failed_query_of_the_mode_in_force_matches_the_cleared_record",
                    {m640, Mode{0, 0, 0, 0}, m800}, std::nullopt,
                    {"640x480, 32 Bits, 60 Hz", "0x0, 0 Bits, 0 Hz", "800x600, 32 Bits, 60 Hz"}, 1},
        ListingCase{"every_colour_depth_including_those_below_the_one_in_force",
                    {{800, 600, 8, 60}, {800, 600, 16, 60}, {800, 600, 24, 60}, {800, 600, 32, 60}, {800, 600, 4, 60}},
                    Mode{800, 600, 24, 60},
                    {"800x600, 8 Bits, 60 Hz", "800x600, 16 Bits, 60 Hz", "800x600, 24 Bits, 60 Hz",
                     "800x600, 32 Bits, 60 Hz", "800x600, 4 Bits, 60 Hz"},
                    2}),
    [](const testing::TestParamInfo<ListingCase>& info) { return info.param.name; });
// clang-format on

TEST_F(ListDisplayModes, QueriesTheModeInForceThenEachModeUpToTheFirstFailureWithAClearedRecord)
{
    // Three modes have the numbers 0 to 2, so query 3 is the first to fail and ends the walk.
    display.setModes({m640, m800, m1024});
    display.setModeInForce(m800);

    OpenWindow();

    EXPECT_EQ(QueriedModeNumbers(), (std::vector<DWORD>{ENUM_CURRENT_SETTINGS, 0, 1, 2, 3}));
    // Filling the list may read the display but must not test or set a mode.
    EXPECT_TRUE(display.changeCalls().empty());
    for (const Call& call : display.calls()) {
        EXPECT_FALSE(call.deviceName) << "the default display is asked for";
        // recordIn is the record as it was handed to the query. If one record were reused without
        // clearing, the values of the query before would show up here.
        EXPECT_TRUE(IsCleared(*call.recordIn)) << "query of mode " << call.modeNum;
    }
}

TEST_F(ListDisplayModes, OfADisplayWithoutModesQueriesTheModeInForceAndTheFirstModeOnly)
{
    // No modes are given to the display, so query 0 already fails and nothing is asked after it.
    display.setModeInForce(m1024);

    OpenWindow();

    EXPECT_EQ(QueriedModeNumbers(), (std::vector<DWORD>{ENUM_CURRENT_SETTINGS, 0}));
}

using ListThatRefusesLines = WindowTest;

TEST_F(ListThatRefusesLines, RaisesOutOfResourcesFromTheWindowsConstruction)
{
    display.setModes({m640, m800, m1024});
    display.setModeInForce(m640);
    // Two lines fit. The line for mode 2 is the third and is refused, so query 3, which would have
    // ended the walk normally, is not reached.
    const ScopedLineLimit limit(2);

    try {
        OpenWindow();
        // FAIL returns from the test at once, so the check of the queries below runs only after
        // the expected exception.
        FAIL() << "the window was built although its list refused a line";
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), "Unable to insert a line");
    }
    EXPECT_EQ(QueriedModeNumbers(), (std::vector<DWORD>{ENUM_CURRENT_SETTINGS, 0, 1, 2}))
        << "the walk ends where the list refused";
}

} // namespace
