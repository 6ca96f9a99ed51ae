// changeres over the in-memory display: every outcome of a command has its own
// exit status and one line of explanation, and a command that fails early
// asks nothing of the display. The end-to-end tests drive the real program on
// a real X server; these reach the outcomes that such a server cannot be made
// to give, such as a refused test or a failed commit.
#include "cli/Changeres.h"

#include "platform/display/memory/MemoryDisplay.h"
#include "platform/display/NoDisplay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using display::ScopedDisplayBackend;

using display::memory::MemoryDisplay;


namespace {

using Mode = MemoryDisplay::Mode;

// With their exact rates, as a real display reports them, since restore picks
// a mode by that rate.
const Mode m640{640, 480, 32, 60, std::nullopt, 59940};
const Mode m1024{1024, 768, 32, 60, std::nullopt, 60000};
const Mode m1024at75{1024, 768, 32, 75, std::nullopt, 75029};
const Mode m1024at59{1024, 768, 32, 60, std::nullopt, 59940};
const Mode m800{800, 600, 32, 60, std::nullopt, 60317};

struct Result {
    int status;
    std::string out;
    std::string err;
};

Result Changeres(const std::vector<std::string>& arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunChangeres(arguments, out, err);
    return {status, out.str(), err.str()};
}

// One line on stderr, naming the program.
void ExpectOneProblemLine(const Result& run)
{
    EXPECT_TRUE(run.err.starts_with("changeres: ")) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

class ChangeresCommand : public testing::Test {
protected:
    // Two modes share the label "1024x768, 32 Bits, 60 Hz": 60.000 and 59.940 Hz.
    MemoryDisplay memory_{{m640, m1024, m1024at75, m1024at59, m800}, m1024};
    ScopedDisplayBackend guard_{memory_};
};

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
    EXPECT_TRUE(memory_.changeCalls().empty());
}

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
    memory_.setModes({});
    memory_.setModeInForce(std::nullopt);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"list"}, std::vector<std::string>{"set", "800x600, 32 Bits, 60 Hz"},
          std::vector<std::string>{"set", "--test", "800x600, 32 Bits, 60 Hz"}}) {
        SCOPED_TRACE(arguments.back());
        const Result run = Changeres(arguments);
        EXPECT_EQ(run.status, ChangeresFailed);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("cannot read the display's modes"), std::string::npos) << run.err;
        ExpectOneProblemLine(run);
    }
    EXPECT_TRUE(memory_.changeCalls().empty());
}

TEST_F(ChangeresCommand, CurrentPrintsTheLabelOfTheModeInForce)
{
    memory_.setModeInForce(m1024at75);
    const Result run = Changeres({"current"});
    EXPECT_EQ(run.status, ChangeresDone);
    EXPECT_EQ(run.out, "1024x768, 32 Bits, 75 Hz\n");

    memory_.setModeInForce(std::nullopt);
    const Result unknown = Changeres({"current"});
    EXPECT_EQ(unknown.status, ChangeresFailed);
    EXPECT_EQ(unknown.out, "");
    ExpectOneProblemLine(unknown);
}

TEST_F(ChangeresCommand, SetTestsThenSetsAndStoresTheFirstModeWithTheLabel)
{
    const Result run = Changeres({"set", "1024x768, 32 Bits, 75 Hz"});
    EXPECT_EQ(run.status, ChangeresDone) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(memory_.modeInForce()->hertz, 75u);
    const std::vector<MemoryDisplay::Call> changes = memory_.changeCalls();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].flags, CDS_TEST);
    EXPECT_EQ(changes[1].flags, CDS_UPDATEREGISTRY);
    EXPECT_EQ(changes[1].recordIn->serviceModeId, 3u) << "the third mode";
}

TEST_F(ChangeresCommand, SetTestOnlyTestsAndChangesNothing)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"set", "--test", "800x600, 32 Bits, 60 Hz"},
          std::vector<std::string>{"set", "800x600, 32 Bits, 60 Hz", "--test"}}) {
        memory_.clearCalls();
        const Result run = Changeres(arguments);
        EXPECT_EQ(run.status, ChangeresDone) << run.err;
        EXPECT_EQ(memory_.modeInForce()->width, 1024u);
        const std::vector<MemoryDisplay::Call> changes = memory_.changeCalls();
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].flags, CDS_TEST);
    }
}

struct SetOutcome {
    const char* name;
    std::string label;
    std::optional<LONG> testFailure;
    std::optional<LONG> commitFailure;
    int status;
    std::size_t changeCalls;
    const char* message;  // a part of the problem line
};

void PrintTo(const SetOutcome& outcome, std::ostream* os)
{
    *os << outcome.name;
}

class ChangeresSetOutcome : public ChangeresCommand, public testing::WithParamInterface<SetOutcome> {};

TEST_P(ChangeresSetOutcome, HasItsOwnStatusAndLine)
{
    const SetOutcome& c = GetParam();
    memory_.failTestWith(c.testFailure);
    memory_.failCommitWith(c.commitFailure);
    const Result run = Changeres({"set", c.label});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    ExpectOneProblemLine(run);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(memory_.changeCalls().size(), c.changeCalls);
    EXPECT_EQ(memory_.modeInForce()->width, 1024u);
}

INSTANTIATE_TEST_SUITE_P(
    Changeres, ChangeresSetOutcome,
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

TEST_F(ChangeresCommand, RestorePicksTheModeByItsExactRateAndSetsItWithoutStoring)
{
    memory_.setModeInForce(m800);
    const Result run = Changeres({"restore", "--output", "MEMORY", "--mode", "1024x768", "--refresh", "59.940"});
    EXPECT_EQ(run.status, ChangeresDone) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<MemoryDisplay::Call> changes = memory_.changeCalls();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].flags, 0u);
    EXPECT_EQ(changes[0].recordIn->serviceModeId, 4u) << "1024x768 at 59.940 Hz is the fourth mode";
    EXPECT_EQ(changes[0].recordIn->dmFields, DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY);
    EXPECT_EQ(memory_.modeInForce()->width, 1024u);
    for (const MemoryDisplay::Call& call : memory_.calls()) {
        if (call.kind == MemoryDisplay::Call::Kind::Enumerate) {
            EXPECT_EQ(call.deviceName, "MEMORY") << "the modes of the stored output";
        }
    }
}

TEST_F(ChangeresCommand, RestoreOfAModeNoLongerOfferedChangesNothing)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"--output", "MEMORY", "--mode", "1024x768", "--refresh", "59.939"}, "no longer offers 1024x768 at 59.939 Hz"},
        {{"--output", "MEMORY", "--mode", "1280x1024", "--refresh", "60.000"}, "no longer offers"},
        {{"--output", "MEMORY", "--mode", "768x1024", "--refresh", "60.000"}, "no longer offers"},
        {{"--output", "MEMORY", "--mode", "800x600", "--refresh", "4294967.295"}, "no longer offers"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"restore"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Result run = Changeres(arguments);
        EXPECT_EQ(run.status, ChangeresNoSuchMode);
        ExpectOneProblemLine(run);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    memory_.setModes({});
    const Result gone = Changeres({"restore", "--output", "GONE", "--mode", "1024x768", "--refresh", "60.000"});
    EXPECT_EQ(gone.status, ChangeresNoSuchMode);
    EXPECT_NE(gone.err.find("no output \"GONE\""), std::string::npos) << gone.err;
    EXPECT_TRUE(memory_.changeCalls().empty());
}

TEST_F(ChangeresCommand, RestoreThatCannotSetTheModeSaysSo)
{
    memory_.failCommitWith(DISP_CHANGE_FAILED);
    const Result run = Changeres({"restore", "--output", "MEMORY", "--mode", "800x600", "--refresh", "60.317"});
    EXPECT_EQ(run.status, ChangeresNotSet);
    ExpectOneProblemLine(run);
    EXPECT_NE(run.err.find("DISP_CHANGE_FAILED"), std::string::npos) << run.err;
}

// Each of these is refused before the display is asked anything.
class ChangeresUsageError : public ChangeresCommand, public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(ChangeresUsageError, IsOneLineAndAsksNothingOfTheDisplay)
{
    const Result run = Changeres(GetParam());
    EXPECT_EQ(run.status, ChangeresUsage);
    EXPECT_EQ(run.out, "");
    ExpectOneProblemLine(run);
    EXPECT_TRUE(memory_.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Changeres, ChangeresUsageError,
    testing::Values(std::vector<std::string>{}, std::vector<std::string>{"frobnicate"},
                    std::vector<std::string>{"--frobnicate"}, std::vector<std::string>{"List"},
                    std::vector<std::string>{"list", "extra"}, std::vector<std::string>{"list", "--plain", "x"},
                    std::vector<std::string>{"current", "extra"}, std::vector<std::string>{"set"},
                    std::vector<std::string>{"set", ""}, std::vector<std::string>{"set", "--test"},
                    std::vector<std::string>{"set", "1024x768,", "32", "Bits,", "60", "Hz"},
                    std::vector<std::string>{"set", "--force", "1024x768, 32 Bits, 60 Hz"},
                    std::vector<std::string>{"--version", "extra"}, std::vector<std::string>{"restore"},
                    std::vector<std::string>{"restore", "--output", "MEMORY", "--mode", "1024x768"},
                    std::vector<std::string>{"restore", "--output", "MEMORY", "--mode", "1024x768", "--refresh"},
                    std::vector<std::string>{"restore", "--output", "", "--mode", "1024x768", "--refresh", "60.000"},
                    std::vector<std::string>{"restore", "--output", "A", "--output", "B", "--mode", "1x1",
                                             "--refresh", "60.000"},
                    std::vector<std::string>{"restore", "--output", "M", "--mode", "1024x768", "--refresh", "60.000",
                                             "extra"}),
    // The command lines themselves make names too long for a test runner's listing.
    [](const testing::TestParamInfo<std::vector<std::string>>& info) { return "CommandLine" + std::to_string(info.index); });

TEST_F(ChangeresCommand, RestoreRefusesMalformedValues)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--mode", "1024"},       {"--mode", "1024x"},     {"--mode", "x768"},          {"--mode", "0x768"},
        {"--mode", "1024X768"},   {"--mode", "-1024x768"}, {"--mode", "+1024x768"},     {"--mode", " 1024x768"},
        {"--mode", "1024x768x2"}, {"--mode", "4294967296x1"}, {"--mode", "１０２４x768"}, {"--refresh", "60"},
        {"--refresh", "60.0"},    {"--refresh", "60.0000"}, {"--refresh", "60,000"},   {"--refresh", "-60.000"},
        {"--refresh", ".000"},    {"--refresh", "60."},    {"--refresh", "4294967.296"}, {"--refresh", "6e1.000"},
    };
    for (const auto& [option, value] : cases) {
        std::vector<std::string> arguments = {"restore", "--output", "MEMORY", "--mode", "1024x768", "--refresh",
                                              "60.000"};
        arguments[option == "--mode" ? 4 : 6] = value;
        const Result run = Changeres(arguments);
        EXPECT_EQ(run.status, ChangeresUsage) << option << ' ' << value;
        ExpectOneProblemLine(run);
    }
    EXPECT_TRUE(memory_.calls().empty());
}

TEST_F(ChangeresCommand, RestoreTakesItsOptionsInAnyOrder)
{
    const Result run = Changeres({"restore", "--refresh", "60.317", "--mode", "800x600", "--output", "MEMORY"});
    EXPECT_EQ(run.status, ChangeresDone) << run.err;
    EXPECT_EQ(memory_.modeInForce()->width, 800u);
}

TEST_F(ChangeresCommand, ProblemLinesShowControlCharactersAsEscapes)
{
    const Result run = Changeres({"set", "bad\nlabel\x1b"});
    EXPECT_EQ(run.status, ChangeresNoSuchMode);
    ExpectOneProblemLine(run);
    EXPECT_NE(run.err.find("\"bad\\x0Alabel\\x1B\""), std::string::npos) << run.err;
}

TEST(Changeres, WithoutADisplayServerEveryDisplayCommandSaysSo)
{
    display::NoDisplay none;
    ScopedDisplayBackend guard(none);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"list"}, std::vector<std::string>{"list", "--plain"},
          std::vector<std::string>{"current"}, std::vector<std::string>{"set", "1024x768, 32 Bits, 60 Hz"},
          std::vector<std::string>{"set", "--test", "1024x768, 32 Bits, 60 Hz"},
          std::vector<std::string>{"restore", "--output", "DUMMY0", "--mode", "1024x768", "--refresh", "60.000"}}) {
        const Result run = Changeres(arguments);
        EXPECT_EQ(run.status, ChangeresNoDisplay) << arguments.front();
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "changeres: cannot reach the display server (is DISPLAY set?)\n");
    }
}

TEST(Changeres, HelpAndVersionNeedNoDisplay)
{
    display::NoDisplay none;
    ScopedDisplayBackend guard(none);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"-h"},
          std::vector<std::string>{"set", "--help"}, std::vector<std::string>{"restore", "-h"}}) {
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
    MemoryDisplay memory({m640}, m640);
    ScopedDisplayBackend guard(memory);
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    std::ostringstream err;
    EXPECT_EQ(RunChangeres({"list"}, out, err), ChangeresFailed);
    EXPECT_EQ(err.str(), "changeres: cannot write the output\n");
}

} // namespace
