// changeres over the in-memory display: every outcome of a command has its own
// exit status and one line of explanation, and a command that fails early
// asks nothing of the display. The end-to-end tests drive the real program on
// a real X server; these reach the outcomes that such a server cannot be made
// to give, such as a refused test or a failed commit.
#include "ChangeresFixture.h"

#include "platform/display/NoDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

namespace {

// Two of the offered modes share the label "1024x768, 32 Bits, 60 Hz", the second and the fourth,
// and the label of the mode in force fits both. The star is expected on the fourth line alone, so
// the mark goes to the last match and at most one line carries it.
TEST_F(ChangeresCommand, ListMarksTheLastLineThatIsTheModeInForce)
{
    const Result run = Changeres({"list"});
    EXPECT_EQ(run.status, ChangeresDone);
    EXPECT_EQ(run.out, "  640x480, 32 Bits, 60 Hz\n"
                       "  1024x768, 32 Bits, 60 Hz\n"
                       "  1024x768, 32 Bits, 75 Hz\n"
                       "* 1024x768, 32 Bits, 60 Hz\n"
                       "  800x600, 32 Bits, 60 Hz\n");
    EXPECT_EQ(run.err, "");
    // Listing only reads. A change call here, even a test of a mode, would mean that looking at
    // the modes can touch the display.
    EXPECT_TRUE(memory_.changeCalls().empty());
}

// The order and the repeated label are the same as in the marked list; only the two leading
// characters are gone. That matters to a caller who hands a line back to set, which refuses a
// label with blanks around it.
TEST_F(ChangeresCommand, ListPlainPrintsTheLabelsAlone)
{
    EXPECT_EQ(Changeres({"list", "--plain"}).out, "640x480, 32 Bits, 60 Hz\n"
                                                  "1024x768, 32 Bits, 60 Hz\n"
                                                  "1024x768, 32 Bits, 75 Hz\n"
                                                  "1024x768, 32 Bits, 60 Hz\n"
                                                  "800x600, 32 Bits, 60 Hz\n");
}

TEST_F(ChangeresCommand, ListMarksNothingWhenTheModeInForceIsUnknownOrNotOffered)
{
    // The first round leaves the mode in force unknown; the second names 1280x1024, which is not
    // among the offered modes. Neither is an error for list, which prints its lines unmarked and
    // still ends with ChangeresDone.
    for (const std::optional<Mode>& inForce : {std::optional<Mode>{}, std::optional<Mode>{Mode{1280, 1024, 32, 60}}}) {
        memory_.setModeInForce(inForce);
        const Result run = Changeres({"list"});
        EXPECT_EQ(run.status, ChangeresDone);
        EXPECT_EQ(run.out.find('*'), std::string::npos) << run.out;
    }
}

// As a desktop that does not answer lists nothing.
TEST_F(ChangeresCommand, ListAndSetOnADisplayThatListsNothingSaySo)
{
    // Both are emptied, so that neither the walk through the modes nor the question for the mode
    // in force has anything to give.
    memory_.setModes({});
    memory_.setModeInForce(std::nullopt);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"list"}, std::vector<std::string>{"set", "800x600, 32 Bits, 60 Hz"},
          std::vector<std::string>{"set", "--test", "800x600, 32 Bits, 60 Hz"}}) {
        SCOPED_TRACE(arguments.back());
        const Result run = Changeres(arguments);
        // For set this must not be ChangeresNoSuchMode: that status says the modes were read and
        // none has the label, while here there were no modes to compare the label with.
        EXPECT_EQ(run.status, ChangeresFailed);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("cannot read the display's modes"), std::string::npos) << run.err;
        ExpectOneProblemLine(run);
    }
    // Checked once after the loop, since the calls add up over the three commands: none of them
    // may have got as far as a test or a set.
    EXPECT_TRUE(memory_.changeCalls().empty());
}

TEST_F(ChangeresCommand, CurrentPrintsTheLabelOfTheModeInForce)
{
    memory_.setModeInForce(m1024at75);
    const Result run = Changeres({"current"});
    EXPECT_EQ(run.status, ChangeresDone);
    EXPECT_EQ(run.out, "1024x768, 32 Bits, 75 Hz\n");

    // Without a mode in force, current has nothing to print and fails, unlike list, which can
    // still show the modes that are offered.
    memory_.setModeInForce(std::nullopt);
    const Result unknown = Changeres({"current"});
    EXPECT_EQ(unknown.status, ChangeresFailed);
    EXPECT_EQ(unknown.out, "");
    ExpectOneProblemLine(unknown);
}

// The command makes two change calls in a fixed order: CDS_TEST first, so that a mode the display
// refuses is never set, then CDS_UPDATEREGISTRY, which sets and stores it.
TEST_F(ChangeresCommand, SetTestsThenSetsAndStoresTheFirstModeWithTheLabel)
{
    const Result run = Changeres({"set", "1024x768, 32 Bits, 75 Hz"});
    EXPECT_EQ(run.status, ChangeresDone) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(memory_.modeInForce()->hertz, 75u);
    const std::vector<MemoryDisplay::Call> changes = memory_.changeCalls();
    // An assertion that ends the test, because the lines below index both calls and would read
    // past the end of a shorter list.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].flags, CDS_TEST);
    EXPECT_EQ(changes[1].flags, CDS_UPDATEREGISTRY);
    // The record passed to the second call is that of the mode found in the walk. Its
    // serviceModeId counts from 1, so the 75 Hz mode, third in the list, has 3.
    EXPECT_EQ(changes[1].recordIn->serviceModeId, 3u) << "the third mode";
}

TEST_F(ChangeresCommand, SetThatTheDesktopAsksToKeepIsNotToldAsStored)
{
    // From here on a stored change is answered with a request to confirm it within 20 seconds, and
    // the problem line has to repeat that number.
    memory_.askToKeepWithin(std::chrono::seconds(20));

    const Result run = Changeres({"set", "1024x768, 32 Bits, 75 Hz"});

    EXPECT_EQ(run.status, ChangeresNotYetKept);
    EXPECT_EQ(run.out, "");
    ExpectOneProblemLine(run);
    EXPECT_NE(run.err.find("\"1024x768, 32 Bits, 75 Hz\" was set, but the desktop asks whether to keep it: unless it "
                           "is kept within 20 s"),
              std::string::npos)
        << run.err;
    // The new mode is already in force although the status is not ChangeresDone: what is open is
    // whether it stays, not whether it was set.
    EXPECT_EQ(memory_.modeInForce()->hertz, 75u);
    // Only a stored change waits for its user: a test does not, and asks nothing.
    memory_.clearCalls();
    // The request to keep is still switched on in the display, so ChangeresDone here shows that
    // --test does not run into it.
    EXPECT_EQ(Changeres({"set", "--test", "800x600, 32 Bits, 60 Hz"}).status, ChangeresDone);
}

TEST_F(ChangeresCommand, SetTestOnlyTestsAndChangesNothing)
{
    // The option is taken before and after the label, with the same effect.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"set", "--test", "800x600, 32 Bits, 60 Hz"},
          std::vector<std::string>{"set", "800x600, 32 Bits, 60 Hz", "--test"}}) {
        // Calls are recorded across commands. Without this the second round would count two change
        // calls instead of one.
        memory_.clearCalls();
        const Result run = Changeres(arguments);
        EXPECT_EQ(run.status, ChangeresDone) << run.err;
        // The label asks for 800x600, so a width of 1024 shows that the mode in force was left
        // alone.
        EXPECT_EQ(memory_.modeInForce()->width, 1024u);
        const std::vector<MemoryDisplay::Call> changes = memory_.changeCalls();
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].flags, CDS_TEST);
    }
}

// One way for set to end without success. The two optional codes make the display fail the test or
// the commit; an empty one leaves that step as it is. The label must name an offered mode for
// either code to matter, as the command stops earlier otherwise.
struct SetOutcome {
    const char* name;
    std::string label;
    std::optional<LONG> testFailure;
    std::optional<LONG> commitFailure;
    int status;
    // How far the command got, the failing call included: 0 when no mode has the label, 1 when the
    // test is refused, 2 when the commit was tried.
    std::size_t changeCalls;
    const char* message; // a part of the problem line
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in its messages
// instead of the raw bytes of the struct. It has to stay in the namespace of its type.
void PrintTo(const SetOutcome& outcome, std::ostream* os)
{
    *os << outcome.name;
}

// WithParamInterface adds the parameter to a class that is already a test fixture. TestWithParam
// would bring in a second testing::Test base.
class ChangeresSetOutcome : public ChangeresCommand, public testing::WithParamInterface<SetOutcome> {};

TEST_P(ChangeresSetOutcome, HasItsOwnStatusAndLine)
{
    const SetOutcome& c = GetParam();
    // Both codes are in place before the command runs, as it makes the test and the commit in one
    // go.
    memory_.failTestWith(c.testFailure);
    memory_.failCommitWith(c.commitFailure);
    const Result run = Changeres({"set", c.label});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    ExpectOneProblemLine(run);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(memory_.changeCalls().size(), c.changeCalls);
    // This holds for each row, also for SetButNotStored, whose message says the mode was set: the
    // in-memory display keeps its mode when a commit is made to fail. That row therefore checks
    // the status and the wording, not a change of mode.
    EXPECT_EQ(memory_.modeInForce()->width, 1024u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ChangeresSetOutcome, ChangeresSetOutcome,
    testing::Values(
        SetOutcome{"NoModeHasTheLabel", "1280x1024, 32 Bits, 60 Hz", {}, {}, ChangeresNoSuchMode, 0,
                   "no mode is labelled"},
        SetOutcome{"LabelWithBlanks", " 800x600, 32 Bits, 60 Hz ", {}, {}, ChangeresNoSuchMode, 0, "blanks"},
        SetOutcome{"LabelInOtherCase", "800X600, 32 bits, 60 hz", {}, {}, ChangeresNoSuchMode, 0, "no mode"},
        SetOutcome{"TestRefuses", "800x600, 32 Bits, 60 Hz", DISP_CHANGE_BADMODE, {}, ChangeresRefused, 1,
                   "refused the mode \"800x600, 32 Bits, 60 Hz\" (DISP_CHANGE_BADMODE)"},
        SetOutcome{"TestAsksForARestart", "800x600, 32 Bits, 60 Hz", DISP_CHANGE_RESTART, {}, ChangeresRefused, 1,
                   "DISP_CHANGE_RESTART"},
        SetOutcome{"SetButNotStored", "800x600, 32 Bits, 60 Hz", {}, DISP_CHANGE_NOTUPDATED, ChangeresNotStored, 2,
                   "was set, but could not be stored"},
        SetOutcome{"CommitFails", "800x600, 32 Bits, 60 Hz", {}, DISP_CHANGE_FAILED, ChangeresNotSet, 2,
                   "could not be set (DISP_CHANGE_FAILED)"},
        SetOutcome{"CommitFailsWithAnUnknownCode", "800x600, 32 Bits, 60 Hz", {}, -42, ChangeresNotSet, 2,
                   "(code -42)"}),
    [](const testing::TestParamInfo<SetOutcome>& info) { return std::string(info.param.name); });
// clang-format on

// Each of these is refused before the display is asked anything.
struct UsageCase {
    const char* what; // the case's name, as the test runner lists it
    std::vector<std::string> arguments;
};

// Shows a failing case by its name rather than by its bytes.
void PrintTo(const UsageCase& usage, std::ostream* os)
{
    *os << usage.what;
}

// Takes the display and the command runner from ChangeresCommand and only adds the argument list
// as a parameter.
class ChangeresUsageError : public ChangeresCommand, public testing::WithParamInterface<UsageCase> {};

TEST_P(ChangeresUsageError, IsOneLineAndAsksNothingOfTheDisplay)
{
    const Result run = Changeres(GetParam().arguments);
    EXPECT_EQ(run.status, ChangeresUsage);
    EXPECT_EQ(run.out, "");
    ExpectOneProblemLine(run);
    // This looks at calls() and not at changeCalls(), so reading a single mode would fail it too.
    // The whole argument list has to be judged before the first question to the display, even when
    // the mistake is in the last argument.
    EXPECT_TRUE(memory_.calls().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ChangeresUsageError, ChangeresUsageError,
    testing::Values(
        UsageCase{"NoCommand", {}},
        UsageCase{"UnknownCommand", {"frobnicate"}},
        UsageCase{"UnknownOption", {"--frobnicate"}},
        UsageCase{"CommandInOtherCase", {"List"}},
        UsageCase{"ListWithAnArgument", {"list", "extra"}},
        UsageCase{"ListPlainWithAnArgument", {"list", "--plain", "x"}},
        UsageCase{"CurrentWithAnArgument", {"current", "extra"}},
        UsageCase{"SetWithoutALabel", {"set"}},
        UsageCase{"SetWithAnEmptyLabel", {"set", ""}},
        UsageCase{"SetTestWithoutALabel", {"set", "--test"}},
        UsageCase{"SetWithTheLabelUnquoted", {"set", "1024x768,", "32", "Bits,", "60", "Hz"}},
        UsageCase{"SetWithAnUnknownOption", {"set", "--force", "1024x768, 32 Bits, 60 Hz"}},
        UsageCase{"VersionWithAnArgument", {"--version", "extra"}},
        UsageCase{"DisplayWithoutAName", {"list", "--display"}},
        UsageCase{"DisplayWithAnEmptyName", {"current", "--display="}},
        UsageCase{"DisplayGivenTwice", {"list", "--display", "A", "--display=B"}},
        UsageCase{"DisplaysWithADisplay", {"displays", "--display", "A"}},
        UsageCase{"DisplaysWithAnArgument", {"displays", "extra"}},
        UsageCase{"SetAsJson", {"set", "--json", "1024x768, 32 Bits, 60 Hz"}},
        UsageCase{"RestoreWithoutValues", {"restore"}},
        UsageCase{"RestoreWithoutARefresh", {"restore", "--output", "MEMORY", "--mode", "1024x768"}},
        UsageCase{"RestoreRefreshWithoutAValue", {"restore", "--output", "MEMORY", "--mode", "1024x768", "--refresh"}},
        UsageCase{"RestoreWithAnEmptyOutput",
                  {"restore", "--output", "", "--mode", "1024x768", "--refresh", "60.000"}},
        UsageCase{"RestoreWithTwoOutputs",
                  {"restore", "--output", "A", "--output", "B", "--mode", "1x1", "--refresh", "60.000"}},
        UsageCase{"RestoreWithAnExtraArgument",
                  {"restore", "--output", "M", "--mode", "1024x768", "--refresh", "60.000", "extra"}}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.what); });
// clang-format on

TEST_F(ChangeresCommand, ProblemLinesShowControlCharactersAsEscapes)
{
    // The label is well formed as an argument, so it gets past the usage check and fails in the
    // lookup, where the problem line quotes it. The newline becomes \x0A and the escape character
    // \x1B, with two upper-case digits; a raw newline would split the message into two lines.
    const Result run = Changeres({"set", "bad\nlabel\x1b"});
    EXPECT_EQ(run.status, ChangeresNoSuchMode);
    ExpectOneProblemLine(run);
    EXPECT_NE(run.err.find("\"bad\\x0Alabel\\x1B\""), std::string::npos) << run.err;
}

TEST(Changeres, WithoutADisplayServerEveryDisplayCommandSaysSo)
{
    display::NoDisplay none;
    // Declared after the backend it refers to, so it is destroyed first and the backend outlives
    // its use.
    ScopedDisplayBackend guard(none);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"list"}, std::vector<std::string>{"list", "--plain"},
          std::vector<std::string>{"current"}, std::vector<std::string>{"set", "1024x768, 32 Bits, 60 Hz"},
          std::vector<std::string>{"set", "--test", "1024x768, 32 Bits, 60 Hz"}}) {
        const Result run = Changeres(arguments);
        EXPECT_EQ(run.status, ChangeresNoDisplay) << arguments.front();
        EXPECT_EQ(run.out, "");
        // A NoDisplay made without a reason gives the same line as one made with
        // ServiceFailure::NoServer.
        EXPECT_EQ(run.err, "changeres: cannot reach the display server (is DISPLAY set?)\n");
    }
}

TEST(Changeres, HelpAndVersionNeedNoDisplay)
{
    display::NoDisplay none;
    ScopedDisplayBackend guard(none);
    // "set --help" lacks a label and "restore -h" lacks its values, yet both succeed: a request
    // for help wins over the checks of the command it follows.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"-h"}, std::vector<std::string>{"set", "--help"},
          std::vector<std::string>{"restore", "-h"}}) {
        const Result run = Changeres(arguments);
        EXPECT_EQ(run.status, ChangeresDone);
        EXPECT_TRUE(run.out.starts_with("Usage: changeres COMMAND")) << run.out;
        EXPECT_NE(run.out.find("Exit status:"), std::string::npos);
        EXPECT_EQ(run.err, "");
    }
    const Result version = Changeres({"--version"});
    EXPECT_EQ(version.status, ChangeresDone);
    EXPECT_EQ(version.out, std::string("changeres ") + CHANGE_RESOLUTION_VERSION + "\n");
}

TEST(Changeres, UnwritableOutputIsAFailure)
{
    // A readable display with its one mode in force, so that list has no other cause to fail than
    // the stream.
    MemoryDisplay memory({m640}, m640);
    ScopedDisplayBackend guard(memory);
    std::ostringstream out;
    // The stream is broken before the command starts, so whatever is written to it is lost
    // silently. The command learns of it only by looking at the stream's state, and the
    // explanation goes to the other stream.
    out.setstate(std::ios::badbit);
    std::ostringstream err;
    EXPECT_EQ(RunChangeres({"list"}, out, err), ChangeresFailed);
    EXPECT_EQ(err.str(), "changeres: cannot write the output\n");
}

} // namespace
