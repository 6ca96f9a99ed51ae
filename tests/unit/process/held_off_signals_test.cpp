// The signals that ask the process to stop wait until a display change is
// over, then take effect as they would have.
#include "platform/process/HeldOffSignals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

using process::HeldOffSignals;

namespace {

struct HeldSignal {
    const char* name;
    int signal;
};

// The signals whose default is to end the process; the others of the held
// ones dump core or pause it, which a test cannot wait for.
class HeldOffSignalsDeathTest : public testing::TestWithParam<HeldSignal> {};
// Every held signal.
class HeldOffSignalsHandlerDeathTest : public testing::TestWithParam<HeldSignal> {};

void say(const char* text)
{
    std::fputs(text, stderr);
    // Flushed so that the text is out before a signal or _Exit ends the process, neither of which
    // can be counted on to flush.
    std::fflush(stderr);
}

TEST_P(HeldOffSignalsDeathTest, SignalEndsTheProcessOnlyOnceTheHoldIsOver)
{
    const int signal = GetParam().signal;
    // The block runs in a child process whose stderr is matched against the pattern. The signal is
    // raised inside the hold, the text after it must still appear, and the end of the inner scope
    // then lets the signal kill the child. Its exit with 0 is reached only if the signal got lost,
    // and that fails the test.
    EXPECT_EXIT(
        {
            {
                const HeldOffSignals held;
                raise(signal);
                say("finished the change;");
            }
            say("went on after it;");
            std::_Exit(0);
        },
        testing::KilledBySignal(signal), "^finished the change;$");
}

TEST_P(HeldOffSignalsHandlerDeathTest, OwnHandlerRunsOnceTheHoldIsOver)
{
    const int signal = GetParam().signal;
    // The handler is set before the hold, which therefore has to give it back. Two raises during
    // the hold lead to one "handled;", after the change and before the code that follows the
    // scope.
    EXPECT_EXIT(
        {
            std::signal(signal, [](int) { say("handled;"); });
            {
                const HeldOffSignals held;
                raise(signal);
                raise(signal);
                say("finished the change;");
            }
            say("went on after it;");
            std::_Exit(3);
        },
        testing::ExitedWithCode(3), "^finished the change;handled;went on after it;$");
}

TEST_P(HeldOffSignalsHandlerDeathTest, IgnoredSignalStaysIgnored)
{
    const int signal = GetParam().signal;
    // The raise inside shows that the hold does not turn an ignored signal into a fatal one; the
    // raise after it shows that ignoring is still in place once the hold is over.
    EXPECT_EXIT(
        {
            std::signal(signal, SIG_IGN);
            {
                const HeldOffSignals held;
                raise(signal);
            }
            raise(signal);
            say("went on;");
            std::_Exit(3);
        },
        testing::ExitedWithCode(3), "^went on;$");
}

TEST_P(HeldOffSignalsDeathTest, WithoutASignalNothingHappensAndTheDefaultIsBack)
{
    const int signal = GetParam().signal;
    // Here the signal comes after the hold. It must kill the child at once, so "survived;" may not
    // appear.
    EXPECT_EXIT(
        {
            {
                const HeldOffSignals held;
            }
            say("went on;");
            raise(signal);
            say("survived;");
            std::_Exit(0);
        },
        testing::KilledBySignal(signal), "^went on;$");
}

std::string nameOf(const testing::TestParamInfo<HeldSignal>& info)
{
    // Becomes part of the test's name, so it has to be unique within the list and made of letters,
    // digits and underscores.
    return info.param.name;
}

const HeldSignal kEnding[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
// SIGQUIT and SIGTSTP join in here because these tests handle or ignore the signal, so its default
// action does not come into play.
const HeldSignal kHeld[] = {
    {"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGQUIT", SIGQUIT}, {"SIGTSTP", SIGTSTP}};

INSTANTIATE_TEST_SUITE_P(HeldOffSignalsDeathTest, HeldOffSignalsDeathTest, testing::ValuesIn(kEnding), nameOf);
INSTANTIATE_TEST_SUITE_P(HeldOffSignalsHandlerDeathTest, HeldOffSignalsHandlerDeathTest, testing::ValuesIn(kHeld),
                         nameOf);

} // namespace
