// A change reads the state right before it applies, and once more on a stale
// serial; what each run of answers comes to.
#include "platform/display/gnome/FreshStateApply.h"

#include <gtest/gtest.h>

#include <vector>

using namespace display::gnome;

namespace {

// Feeds ApplyOnFreshState scripted reads and apply answers, then checks the result code and how
// often it called back. A successful read hands its state to an apply; a stale answer leads to one
// more read and apply, while the other answers end the run at once. The two lambdas share the
// counters and the serial list, which the checks after the call compare with the script.
TEST(FreshStateApply, AStaleSerialIsReadAgainOnceThenFails)
{
    struct Case {
        const char* what;
        std::vector<bool> reads;           // whether each read succeeds
        std::vector<ApplyOutcome> applies; // what each apply answers
        LONG expected;
        int readsExpected;
    };
    using O = ApplyOutcome;
    const Case cases[] = {
        {"applied at once", {true}, {O::Applied}, DISP_CHANGE_SUCCESSFUL, 1},
        {"stale, then applied", {true, true}, {O::Stale, O::Applied}, DISP_CHANGE_SUCCESSFUL, 2},
        {"stale twice", {true, true}, {O::Stale, O::Stale}, DISP_CHANGE_FAILED, 2},
        {"stale, then refused", {true, true}, {O::Stale, O::Refused}, DISP_CHANGE_BADMODE, 2},
        {"refused", {true}, {O::Refused}, DISP_CHANGE_BADMODE, 1},
        {"no answer", {true}, {O::Failed}, DISP_CHANGE_FAILED, 1},
        {"the state cannot be read", {false}, {}, DISP_CHANGE_FAILED, 1},
        {"stale, then the state cannot be read", {true, false}, {O::Stale}, DISP_CHANGE_FAILED, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t reads = 0;
        std::size_t applies = 0;
        std::vector<std::uint32_t> serials;
        const LONG result = ApplyOnFreshState(
            [&]() -> std::optional<MutterState> {
                // at() throws once more reads are asked for than the case scripts, so a third try
                // after two stale answers fails the test.
                const bool ok = c.reads.at(reads++);
                if (!ok)
                    return std::nullopt;
                MutterState state;
                // reads is already incremented here, so the first state carries serial 1 and the
                // second 2.
                state.serial = static_cast<std::uint32_t>(reads);
                return state;
            },
            [&](const MutterState& state) {
                serials.push_back(state.serial);
                return c.applies.at(applies++);
            });
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(reads, static_cast<std::size_t>(c.readsExpected));
        // Where the only read fails, the script is empty and no apply may happen.
        EXPECT_EQ(applies, c.applies.size());
        for (std::size_t i = 0; i < serials.size(); ++i)
            EXPECT_EQ(serials[i], i + 1) << "each apply is built on the state read just before it";
    }
}

} // namespace
