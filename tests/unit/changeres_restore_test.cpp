// changeres restore over the in-memory display: what the autostart store's entry
// runs at login, so it is built only where that store is.
#include "ChangeresFixture.h"

#include "platform/display/NoDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Runs changeres restore with an output, a size and a rate in exact millihertz, and checks the
// status, the message and the change that reaches the display. The values are parsed first, then
// the output's modes are searched for one with that size and rate, and only a match is set. The
// tests tell the ways to fail apart by status: malformed values, a mode or output that is gone, a
// refused change and no display server. The last two tests use no fixture.
TEST_F(ChangeresCommand, RestorePicksTheModeByItsExactRateAndSetsItWithoutStoring)
{
    // Starts from another mode, so that the width checked at the end proves a change took place.
    memory_.setModeInForce(m800);
    const Result run = Changeres({"restore", "--output", "MEMORY", "--mode", "1024x768", "--refresh", "59.940"});
    EXPECT_EQ(run.status, ChangeresDone) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<MemoryDisplay::Call> changes = memory_.changeCalls();
    ASSERT_EQ(changes.size(), 1u);
    // With no flags the mode is set for the running session and not written to the registry. There
    // is also just the one call, with no CDS_TEST before it.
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
    // The rate must match to the millihertz: 59.939 is one below the 59.940 on offer and is not
    // rounded to it. The last rate, 4294967295 mHz, is the largest that 32 bits hold, so it is
    // well formed and fails only in the search.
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
    // An output that lists no modes at all gets a message of its own, but the same status as a
    // missing mode.
    memory_.setModes({});
    const Result gone = Changeres({"restore", "--output", "GONE", "--mode", "1024x768", "--refresh", "60.000"});
    EXPECT_EQ(gone.status, ChangeresNoSuchMode);
    EXPECT_NE(gone.err.find("no output \"GONE\""), std::string::npos) << gone.err;
    EXPECT_TRUE(memory_.changeCalls().empty());
}

TEST_F(ChangeresCommand, RestoreThatCannotSetTheModeSaysSo)
{
    // The failure is set for commits, which is what the call without flags amounts to. The mode
    // itself is on offer at exactly 60.317 Hz, so the search succeeds first.
    memory_.failCommitWith(DISP_CHANGE_FAILED);
    const Result run = Changeres({"restore", "--output", "MEMORY", "--mode", "800x600", "--refresh", "60.317"});
    EXPECT_EQ(run.status, ChangeresNotSet);
    ExpectOneProblemLine(run);
    EXPECT_NE(run.err.find("DISP_CHANGE_FAILED"), std::string::npos) << run.err;
}

TEST_F(ChangeresCommand, RestoreRefusesMalformedValues)
{
    // clang-format off
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--mode", "1024"},       {"--mode", "1024x"},     {"--mode", "x768"},          {"--mode", "0x768"},
        {"--mode", "1024X768"},   {"--mode", "-1024x768"}, {"--mode", "+1024x768"},     {"--mode", " 1024x768"},
        {"--mode", "1024x768x2"}, {"--mode", "4294967296x1"}, {"--mode", "１０２４x768"}, {"--refresh", "60"},
        {"--refresh", "60.0"},    {"--refresh", "60.0000"}, {"--refresh", "60,000"},   {"--refresh", "-60.000"},
        {"--refresh", ".000"},    {"--refresh", "60."},    {"--refresh", "4294967.296"}, {"--refresh", "6e1.000"},
    };
    // clang-format on
    for (const auto& [option, value] : cases) {
        // clang-format off
        std::vector<std::string> arguments = {"restore", "--output", "MEMORY", "--mode", "1024x768", "--refresh",
                                              "60.000"};
        // clang-format on
        arguments[option == "--mode" ? 4 : 6] = value;
        // One value is replaced and the others stay valid, so the refusal is due to that value.
        // The size needs two plain decimal numbers with a lower-case x between them, each above
        // zero and within 32 bits; the rate needs exactly three decimals.
        const Result run = Changeres(arguments);
        EXPECT_EQ(run.status, ChangeresUsage) << option << ' ' << value;
        ExpectOneProblemLine(run);
    }
    // Bad values are refused before the display is asked anything, so not even a query is
    // recorded.
    EXPECT_TRUE(memory_.calls().empty());
}

TEST_F(ChangeresCommand, RestoreTakesItsOptionsInAnyOrder)
{
    const Result run = Changeres({"restore", "--refresh", "60.317", "--mode", "800x600", "--output", "MEMORY"});
    EXPECT_EQ(run.status, ChangeresDone) << run.err;
    EXPECT_EQ(memory_.modeInForce()->width, 800u);
}

TEST(ChangeresRestore, WithoutADisplayServerSaysSo)
{
    // Declared before the guard that puts it in place, so it outlives the guard.
    display::NoDisplay none;
    ScopedDisplayBackend guard(none);
    const Result run = Changeres({"restore", "--output", "DUMMY0", "--mode", "1024x768", "--refresh", "60.000"});
    // Without a server there are no modes either, yet the status must differ from that of a mode
    // no longer offered.
    EXPECT_EQ(run.status, ChangeresNoDisplay);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "changeres: cannot reach the display server (is DISPLAY set?)\n");
}

TEST(ChangeresRestore, IsInTheHelp)
{
    const Result run = Changeres({"--help"});
    EXPECT_NE(run.out.find("  restore --output NAME --mode WIDTHxHEIGHT --refresh HZ.MMM\n"), std::string::npos);
    // One exit status stands for an unknown label and for a stored mode that is gone, so the help
    // has to name both.
    EXPECT_NE(run.out.find("  4  no mode has that label; for restore: the output no longer offers that mode\n"),
              std::string::npos);
}

} // namespace
