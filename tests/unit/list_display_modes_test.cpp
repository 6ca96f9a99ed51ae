// How the main window fills its mode list from the display.
#include "WindowTest.h"

#include "modes/ModeLabel.h"
#include "tests/unit/forms/ScopedLineLimit.h"

namespace {

const Mode m640{640, 480, 32, 60};
const Mode m800{800, 600, 32, 60};
const Mode m1024{1024, 768, 32, 60};
const Mode m1024at75{1024, 768, 32, 75};

using ListDisplayModes = WindowTest;

TEST_F(ListDisplayModes, ListsEveryModeInTheDisplaysOrderAndSelectsTheModeInForce)
{
    display.setModes({m1024at75, m640, m1024, m800});
    display.setModeInForce(m1024);

    TForm1& window = OpenWindow();

    EXPECT_EQ(Lines(), (std::vector<AnsiString>{"1024x768, 32 Bits, 75 Hz", "640x480, 32 Bits, 60 Hz",
                                                "1024x768, 32 Bits, 60 Hz", "800x600, 32 Bits, 60 Hz"}));
    EXPECT_EQ(window.ComboBox1->ItemIndex(), 2);
}

TEST_F(ListDisplayModes, QueriesTheModeInForceThenEachModeUpToTheFirstFailureWithAClearedRecord)
{
    display.setModes({m640, m800, m1024});
    display.setModeInForce(m800);

    OpenWindow();

    EXPECT_EQ(QueriedModeNumbers(), (std::vector<DWORD>{ENUM_CURRENT_SETTINGS, 0, 1, 2, 3}));
    EXPECT_TRUE(display.changeCalls().empty());
    for (const Call& call : display.calls()) {
        EXPECT_FALSE(call.deviceName) << "the default display is asked for";
        EXPECT_TRUE(IsCleared(*call.recordIn)) << "query of mode " << call.modeNum;
    }
}

TEST_F(ListDisplayModes, ADisplayWithoutModesLeavesTheListEmptyWithNothingSelected)
{
    display.setModeInForce(m1024);

    TForm1& window = OpenWindow();

    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(window.ComboBox1->ItemIndex(), -1);
    EXPECT_EQ(QueriedModeNumbers(), (std::vector<DWORD>{ENUM_CURRENT_SETTINGS, 0}));
}

TEST_F(ListDisplayModes, OfTwoIdenticalModesInForceTheLaterLineIsSelected)
{
    Mode flagged = m1024;
    flagged.displayFlags = DM_INTERLACED;  // differs only outside the label
    display.setModes({m640, m1024, m800, flagged, m1024at75});
    display.setModeInForce(m1024);

    TForm1& window = OpenWindow();

    EXPECT_EQ(Lines()[1], Lines()[3]);
    EXPECT_EQ(window.ComboBox1->ItemIndex(), 3);
}

TEST_F(ListDisplayModes, NothingIsSelectedWhenTheModeInForceIsNotOffered)
{
    display.setModes({m640, m800});
    display.setModeInForce(m1024);

    EXPECT_EQ(OpenWindow().ComboBox1->ItemIndex(), -1);
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(ListDisplayModes, AFailedQueryOfTheModeInForceMatchesTheClearedRecord)
{
    const Mode zero{0, 0, 0, 0};
    display.setModes({m640, zero, m800});
    display.setModeInForce(std::nullopt);

    TForm1& window = OpenWindow();

    EXPECT_EQ(Lines()[1], "0x0, 0 Bits, 0 Hz");
    EXPECT_EQ(window.ComboBox1->ItemIndex(), 1);
}

TEST_F(ListDisplayModes, ListsEveryColourDepthIncludingThoseBelowTheOneInForce)
{
    display.setModes({{800, 600, 8, 60}, {800, 600, 16, 60}, {800, 600, 24, 60}, {800, 600, 32, 60}, {800, 600, 4, 60}});
    display.setModeInForce(Mode{800, 600, 24, 60});

    TForm1& window = OpenWindow();

    EXPECT_EQ(Lines(), (std::vector<AnsiString>{"800x600, 8 Bits, 60 Hz", "800x600, 16 Bits, 60 Hz",
                                                "800x600, 24 Bits, 60 Hz", "800x600, 32 Bits, 60 Hz",
                                                "800x600, 4 Bits, 60 Hz"}));
    EXPECT_EQ(window.ComboBox1->ItemIndex(), 2);
}

using ListThatRefusesLines = WindowTest;

TEST_F(ListThatRefusesLines, RaisesOutOfResourcesFromTheWindowsConstruction)
{
    display.setModes({m640, m800, m1024});
    display.setModeInForce(m640);
    const ScopedLineLimit limit(2);

    try {
        OpenWindow();
        FAIL() << "the window was built although its list refused a line";
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), "Unable to insert a line");
    }
    EXPECT_EQ(QueriedModeNumbers(), (std::vector<DWORD>{ENUM_CURRENT_SETTINGS, 0, 1, 2}))
        << "the walk ends where the list refused";
}

} // namespace
