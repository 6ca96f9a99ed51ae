// changeres when the display server fails under it: one that goes away or
// stalls in the middle of a command, or one that offers no mode setting at
// all. Each says so with its own status, never as an answer about the modes,
// and a list that a failure cut short is not printed.
#include "cli/Changeres.h"

#include "platform/display/NoDisplay.h"
#include "platform/display/memory/MemoryDisplay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using display::ServiceFailure;
using display::memory::MemoryDisplay;

// The in-memory display behind a server that serves a number of calls and
// then fails every call for good, telling why, as a RandR display does whose
// server went away or stalled.
class FailingServer final : public display::DisplayBackend {
public:
    FailingServer(MemoryDisplay& display, int callsServed, ServiceFailure why)
        : display_(display)
        , callsLeft_(callsServed)
        , why_(why)
    {
    }
    const char* name() const override { return "failing"; }
    BOOL enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode) override
    {
        return fails() ? 0 : display_.enumerate(deviceName, modeNum, devMode);
    }
    LONG change(const DEVMODEA& devMode, DWORD flags) override
    {
        return fails() ? DISP_CHANGE_FAILED : display_.change(devMode, flags);
    }
    ServiceFailure failure() const override { return failed_ ? why_ : ServiceFailure::None; }

private:
    bool fails()
    {
        if (callsLeft_-- <= 0)
            failed_ = true;
        return failed_;
    }

    MemoryDisplay& display_;
    int callsLeft_;
    ServiceFailure why_;
    bool failed_ = false;
};

const MemoryDisplay::Mode m640{640, 480, 32, 60, std::nullopt, 59940};
const MemoryDisplay::Mode m1024{1024, 768, 32, 60, std::nullopt, 60000};
const MemoryDisplay::Mode m800{800, 600, 32, 60, std::nullopt, 60317};

const std::vector<std::string> kList = {"list"};
const std::vector<std::string> kCurrent = {"current"};
const std::vector<std::string> kSet = {"set", "800x600, 32 Bits, 60 Hz"};
const std::vector<std::string> kSetTest = {"set", "--test", "800x600, 32 Bits, 60 Hz"};
const std::vector<std::string> kRestore = {"restore", "--output", "MEMORY", "--mode", "800x600", "--refresh", "60.317"};

constexpr char kGone[] = "changeres: the display server went away\n";
constexpr char kStalled[] = "changeres: the display server did not answer within 5 s\n";

struct FailureCase {
    const char* what;
    std::vector<std::string> arguments;
    int callsServed; // the display offers 640x480, 1024x768 (in force), 800x600
    ServiceFailure why;
    int status;
    const char* line;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.what;
}

class ChangeresServerFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ChangeresServerFailure, IsToldAsSuchAndNothingHalfDoneIsPrinted)
{
    const FailureCase& c = GetParam();
    MemoryDisplay memory({m640, m1024, m800}, m1024);
    FailingServer server(memory, c.callsServed, c.why);
    display::ScopedDisplayBackend guard(server);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunChangeres(c.arguments, out, err), c.status);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), c.line);
    EXPECT_EQ(memory.modeInForce()->width, 1024u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ChangeresServerFailure, ChangeresServerFailure,
    testing::Values(
        // list: the mode in force, then modes 0 to 3, the last of which ends the walk.
        FailureCase{"list_at_the_mode_in_force", kList, 0, ServiceFailure::ServerGone, ChangeresNoDisplay, kGone},
        FailureCase{"list_at_the_first_mode", kList, 1, ServiceFailure::ServerGone, ChangeresNoDisplay, kGone},
        FailureCase{"list_in_the_middle", kList, 3, ServiceFailure::ServerGone, ChangeresNoDisplay, kGone},
        FailureCase{"list_where_the_walk_ends", kList, 4, ServiceFailure::ServerGone, ChangeresNoDisplay, kGone},
        FailureCase{"list_stalls", kList, 2, ServiceFailure::TimedOut, ChangeresNoAnswer, kStalled},
        FailureCase{"current_gone", kCurrent, 0, ServiceFailure::ServerGone, ChangeresNoDisplay, kGone},
        FailureCase{"current_stalls", kCurrent, 0, ServiceFailure::TimedOut, ChangeresNoAnswer, kStalled},
        // set: modes 0 to 2 until the label matches, the test, then the set.
        FailureCase{"set_in_the_walk", kSet, 1, ServiceFailure::ServerGone, ChangeresNoDisplay, kGone},
        FailureCase{"set_at_the_test", kSet, 3, ServiceFailure::ServerGone, ChangeresNoDisplay, kGone},
        FailureCase{"set_at_the_set", kSet, 4, ServiceFailure::ServerGone, ChangeresNoDisplay, kGone},
        FailureCase{"set_stalls_at_the_set", kSet, 4, ServiceFailure::TimedOut, ChangeresNoAnswer, kStalled},
        FailureCase{"set_test_stalls_at_the_test", kSetTest, 3, ServiceFailure::TimedOut, ChangeresNoAnswer,
                    kStalled},
        // restore: modes 0 to 2 until the rate matches, then the set.
        FailureCase{"restore_at_the_first_mode", kRestore, 0, ServiceFailure::ServerGone, ChangeresNoDisplay, kGone},
        FailureCase{"restore_in_the_walk", kRestore, 2, ServiceFailure::ServerGone, ChangeresNoDisplay, kGone},
        FailureCase{"restore_at_the_set", kRestore, 3, ServiceFailure::TimedOut, ChangeresNoAnswer, kStalled}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.what); });
// clang-format on

struct UnservedCase {
    const char* what;
    ServiceFailure why;
    int status;
    const char* line;
};

void PrintTo(const UnservedCase& c, std::ostream* os)
{
    *os << c.what;
}

class ChangeresWithoutAServer : public testing::TestWithParam<UnservedCase> {};

// As the process's backend is when the server could not be used from the start.
TEST_P(ChangeresWithoutAServer, EveryDisplayCommandSaysWhy)
{
    const UnservedCase& c = GetParam();
    display::NoDisplay none(c.why);
    display::ScopedDisplayBackend guard(none);
    for (const std::vector<std::string>& arguments : {kList, kCurrent, kSet, kSetTest, kRestore}) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunChangeres(arguments, out, err), c.status) << arguments.front();
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), c.line);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ChangeresWithoutAServer, ChangeresWithoutAServer,
    testing::Values(UnservedCase{"no_server", ServiceFailure::NoServer, ChangeresNoDisplay,
                                 "changeres: cannot reach the display server (is DISPLAY set?)\n"},
                    UnservedCase{"no_mode_setting", ServiceFailure::NoModeSetting, ChangeresNoModeSetting,
                                 "changeres: the display server offers no mode setting\n"},
                    UnservedCase{"no_answer", ServiceFailure::TimedOut, ChangeresNoAnswer, kStalled}),
    [](const testing::TestParamInfo<UnservedCase>& info) { return std::string(info.param.what); });

} // namespace
