// What the main window's "Change" button does with the selected line.
#include "WindowTest.h"

namespace {

// Clicks Button1 of the window over a recording display and checks the queries and changes that
// follow. Each test gives the display its modes, opens the window so that ComboBox1 is filled,
// picks a line and drops the calls made so far, so that what the recorder then holds comes from
// the click. The click walks the modes from number 0, compares each label with the picked line,
// and at the first match tests that mode's record and then commits it. Modes are numbered from 0,
// while the serviceModeId the tests compare counts from 1.
const Mode m640{640, 480, 32, 60};
const Mode m800{800, 600, 32, 60};
const Mode m1024{1024, 768, 32, 60};
const Mode m1280{1280, 1024, 32, 75};

// The whole dmFields value expected in the record of both the test and the commit, whatever flags
// the query had set there.
constexpr DWORD kChangeFields = 0x005C0000;

class ChangeToSelectedMode : public WindowTest {
protected:
    // Opens the window on modes with `inForce` in force, then picks line `line`.
    TForm1& OpenAndPick(std::vector<Mode> modes, const Mode& inForce, int line)
    {
        // The modes must be in place before the window opens, because its lines are made then. The
        // calls are cleared last, or the queries made while opening would count as the click's. A
        // line of -1 leaves nothing selected.
        display.setModes(std::move(modes));
        display.setModeInForce(inForce);
        TForm1& window = OpenWindow();
        window.ComboBox1->SetItemIndex(line);
        display.clearCalls();
        return window;
    }

    // The record that the last listing query left, as the change must receive it.
    DEVMODEA LastQueriedRecordWithChangeFields() const
    {
        // Each query overwrites the copy, so the last one wins. As the walk stops at its match,
        // that is the matching mode's record, including bytes left over from earlier queries.
        DEVMODEA record{};
        for (const Call& call : display.calls())
            if (call.kind == Call::Kind::Enumerate)
                record = *call.recordOut;
        record.dmFields = kChangeFields;
        return record;
    }
};

TEST_F(ChangeToSelectedMode, TestsTheMatchingRecordThenCommitsTheSameRecord)
{
    TForm1& window = OpenAndPick({m640, m800, m1024, m1280}, m640, 2);

    window.Button1->Click();

    EXPECT_EQ(QueriedModeNumbers(), (std::vector<DWORD>{0, 1, 2})) << "the walk stops at the match";
    EXPECT_TRUE(IsCleared(*display.calls().front().recordIn)) << "mode 0 is queried into a cleared record";
    const std::vector<Call> changes = display.changeCalls();
    ASSERT_EQ(changes.size(), 2u);
    const DEVMODEA expected = LastQueriedRecordWithChangeFields();
    EXPECT_EQ(changes[0].flags, CDS_TEST);
    // Compared byte for byte, so a record rebuilt from width, height and rate alone would not
    // pass.
    EXPECT_TRUE(SameBytes(*changes[0].recordIn, expected));
    EXPECT_EQ(changes[1].flags, CDS_UPDATEREGISTRY);
    EXPECT_TRUE(SameBytes(*changes[1].recordIn, expected));
    EXPECT_EQ(display.modeInForce()->width, 1024u);
}

TEST_F(ChangeToSelectedMode, WithNothingSelectedWalksEveryModeAndChangesNothing)
{
    TForm1& window = OpenAndPick({m640, m800, m1024}, m1280, -1);

    window.Button1->Click();

    // Three modes take four queries: number 3 is the one that finds no mode and ends the walk.
    EXPECT_EQ(QueriedModeNumbers(), (std::vector<DWORD>{0, 1, 2, 3}));
    EXPECT_TRUE(display.changeCalls().empty());
}

TEST_F(ChangeToSelectedMode, ARefusedTestCommitsNothingAndTriesNoOtherMode)
{
    // DISP_CHANGE_RESTART is positive and the other two are negative, so a check for negative
    // results alone would let it through to the commit.
    for (LONG refusal : {DISP_CHANGE_BADMODE, DISP_CHANGE_FAILED, DISP_CHANGE_RESTART}) {
        // m800 stands twice in the list. After mode 1 is refused the walk must not go on to mode
        // 2, although its label matches as well.
        TForm1& window = OpenAndPick({m640, m800, m800, m1024}, m640, 1);
        display.failTestWith(refusal);

        window.Button1->Click();

        const std::vector<Call> changes = display.changeCalls();
        ASSERT_EQ(changes.size(), 1u) << "refusal " << refusal;
        EXPECT_EQ(changes[0].flags, CDS_TEST);
        EXPECT_EQ(QueriedModeNumbers(), (std::vector<DWORD>{0, 1}));
        EXPECT_EQ(display.modeInForce()->width, 640u);
    }
}

TEST_F(ChangeToSelectedMode, OfTwoModesSharingALabelTheFirstIsUsedWhicheverLineWasPicked)
{
    Mode twin = m800;
    twin.displayFlags = DM_INTERLACED;
    for (int line : {1, 3}) {
        TForm1& window = OpenAndPick({m640, m800, m1024, twin}, m640, line);

        window.Button1->Click();

        const std::vector<Call> changes = display.changeCalls();
        ASSERT_EQ(changes.size(), 2u) << "line " << line;
        EXPECT_EQ(changes[0].recordIn->serviceModeId, 2u) << "mode 1 is the first of the pair";
        EXPECT_EQ(QueriedModeNumbers(), (std::vector<DWORD>{0, 1}));
    }
}

TEST_F(ChangeToSelectedMode, TheLineOfTheModeInForceIsTestedAndCommittedAgain)
{
    // The mode picked is already in force. The click takes no shortcut for that and makes both
    // calls.
    TForm1& window = OpenAndPick({m640, m800, m1024}, m800, 1);
    ASSERT_EQ(window.ComboBox1->ItemIndex(), 1);

    window.Button1->Click();

    const std::vector<Call> changes = display.changeCalls();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].flags, CDS_TEST);
    EXPECT_EQ(changes[1].flags, CDS_UPDATEREGISTRY);
}

TEST_F(ChangeToSelectedMode, MatchesByTextAgainstTheModesAsTheyAreNow)
{
    TForm1& window = OpenAndPick({m640, m800, m1024}, m640, 2);

    display.setModes({m1280, m1024, m640});
    window.Button1->Click();
    ASSERT_EQ(display.changeCalls().size(), 2u);
    EXPECT_EQ(display.changeCalls()[0].recordIn->serviceModeId, 2u) << "1024x768 is now mode 1";

    display.clearCalls();
    // Now no mode has the picked text, so the walk runs through modes 0 and 1 to the failing query
    // 2.
    display.setModes({m1280, m640});
    window.Button1->Click();
    EXPECT_TRUE(display.changeCalls().empty());
    EXPECT_EQ(QueriedModeNumbers(), (std::vector<DWORD>{0, 1, 2}));
}

// A picked line is matched to a mode's label byte for byte: no case folding,
// no trimming, no prefix.
TEST_F(ChangeToSelectedMode, APickedLineMatchesOnlyALabelOfTheSameBytes)
{
    struct Case {
        const char* what;
        AnsiString line;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"the label itself", "1024x768, 32 Bits, 60 Hz", true},
        {"upper-case x", "1024X768, 32 Bits, 60 Hz", false},
        {"lower-case bits", "1024x768, 32 bits, 60 Hz", false},
        {"a blank before", " 1024x768, 32 Bits, 60 Hz", false},
        {"a blank after", "1024x768, 32 Bits, 60 Hz ", false},
        {"a doubled blank", "1024x768,  32 Bits, 60 Hz", false},
        {"cut short", "1024x768, 32 Bits, 60", false},
        {"empty", "", false},
        {"a NUL after", AnsiString("1024x768, 32 Bits, 60 Hz\0", 25), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1& window = OpenAndPick({m640, m800, m1024}, m640, -1);
        // The one line is replaced by the case's text while the display's modes stay as they are,
        // so only the comparison decides the outcome.
        window.ComboBox1->Items->Clear();
        window.ComboBox1->Items->Add(c.line);
        window.ComboBox1->SetItemIndex(0);
        ASSERT_EQ(window.ComboBox1->Items->Strings(0), c.line) << "the list keeps the line as it was added";

        window.Button1->Click();

        if (c.matches) {
            ASSERT_EQ(display.changeCalls().size(), 2u);
            EXPECT_EQ(display.modeInForce()->width, 1024u);
        } else {
            EXPECT_TRUE(display.changeCalls().empty());
            EXPECT_EQ(QueriedModeNumbers(), (std::vector<DWORD>{0, 1, 2, 3})) << "every mode is looked at";
            EXPECT_EQ(display.modeInForce()->width, 640u);
        }
    }
}

TEST_F(ChangeToSelectedMode, ReadsTheSelectionAfreshForEveryMode)
{
    TForm1& window = OpenAndPick({m640, m800, m1024}, m640, 2);
    // The user picks another line while the walk is under way.
    display.afterEachQuery([&](DWORD modeNum) {
        // Mode 0 matches neither line, so the new selection first counts at mode 1, which is m800.
        // Had the click read the selection once at the start, it would have gone on to mode 2 and
        // set 1024x768.
        if (modeNum == 0)
            window.ComboBox1->SetItemIndex(1);
    });

    window.Button1->Click();

    ASSERT_FALSE(display.changeCalls().empty());
    EXPECT_EQ(display.changeCalls()[0].recordIn->dmPelsWidth, 800u);
    EXPECT_EQ(QueriedModeNumbers(), (std::vector<DWORD>{0, 1}));
}

TEST_F(ChangeToSelectedMode, AFieldTheMatchingQueryDoesNotWriteKeepsWhatAnEarlierQueryLeft)
{
    // Mode 0's query writes 7 into dmDisplayFlags. The later queries leave that field alone, so
    // the 7 is still in the record when mode 2 matches.
    Mode flaggedFirst = m640;
    flaggedFirst.displayFlags = 7;
    Mode silentOnFlags = m1024; // its query leaves dmDisplayFlags alone
    TForm1& window = OpenAndPick({flaggedFirst, m800, silentOnFlags}, m800, 2);

    window.Button1->Click();

    ASSERT_FALSE(display.changeCalls().empty());
    const DEVMODEA tested = *display.changeCalls()[0].recordIn;
    EXPECT_EQ(tested.dmDisplayFlags, 7u) << "the record is cleared only before mode 0";
    EXPECT_EQ(tested.dmFields, kChangeFields) << "dmFields replaces what the query put there";
    EXPECT_EQ(tested.dmPelsWidth, 1024u);
}

TEST_F(ChangeToSelectedMode, LeavesTheListAndItsSelectionAsTheyWere)
{
    TForm1& window = OpenAndPick({m640, m800, m1024}, m640, 2);
    const std::vector<AnsiString> before = Lines();

    window.Button1->Click();

    EXPECT_EQ(Lines(), before);
    EXPECT_EQ(window.ComboBox1->ItemIndex(), 2);
    // Refilling the list would query the modes again from 0 and lengthen this sequence.
    EXPECT_EQ(QueriedModeNumbers(), (std::vector<DWORD>{0, 1, 2})) << "the list is not refilled";
}

TEST_F(ChangeToSelectedMode, AFailedCommitIsSilent)
{
    TForm1& window = OpenAndPick({m640, m800}, m640, 1);
    display.failCommitWith(DISP_CHANGE_NOTUPDATED);
    int errorsShown = 0;
    // Counts what would reach the user as an error. The handler refers to a local variable, so it
    // is taken off again before the test ends.
    Application->OnException = [&](TObject*, const Exception&) { ++errorsShown; };

    window.Button1->Click();

    Application->OnException = nullptr;
    // The test call succeeds and the commit fails; neither is repeated.
    EXPECT_EQ(display.changeCalls().size(), 2u);
    EXPECT_EQ(errorsShown, 0);
}

} // namespace
