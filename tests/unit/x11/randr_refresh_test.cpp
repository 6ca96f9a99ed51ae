// The refresh rate that the RandR display reports for a mode's timing: the
// dot clock over the frame's pixels, doubled for interlaced and halved for
// double-scan modes, rounded to the nearest hertz and millihertz.
#include "platform/display/x11/RandrRefresh.h"

#include <gtest/gtest.h>

#include <limits>

using namespace display::x11;

namespace {

// Feeds mode timings to RefreshOf and compares both rates it returns. Each row of the table is a
// timing with the expected millihertz and hertz, and a single test walks through them. The rows
// cover ordinary rates, rounding at the half, zero timings and saturation.
struct RefreshCase {
    const char* what;
    ModeTiming timing;
    // For the first row, 65'000'000 / (1344 * 806) is 60.0038 Hz, so 60'004. A zero total gives 0
    // instead of a division by zero.
    std::uint32_t milliHz;
    // Not derived from milliHz: 59.4996 Hz rounds to 59'500 mHz but to 59 Hz, whereas rounding the
    // millihertz again would give 60.
    std::uint32_t hertz;
};

// clang-format off
const RefreshCase kCases[] = {
    {"progressive 1024x768 at 60.004 Hz", {.dotClockHz = 65'000'000, .htotal = 1344, .vtotal = 806}, 60'004, 60},
    {"59.94 Hz is labelled 60 Hz", {.dotClockHz = 64'930'000, .htotal = 1344, .vtotal = 806}, 59'939, 60},
    {"74.758 Hz", {.dotClockHz = 134'520'000, .htotal = 1688, .vtotal = 1066}, 74'758, 75},
    {"interlacing doubles the rate",
     {.dotClockHz = 13'500'000, .htotal = 858, .vtotal = 525, .interlaced = true}, 59'940, 60},
    {"double scan halves the rate",
     {.dotClockHz = 25'175'000, .htotal = 800, .vtotal = 525, .doubleScan = true}, 29'970, 30},
    {"interlaced double scan is as fast as progressive",
     {.dotClockHz = 27'000'000, .htotal = 858, .vtotal = 525, .interlaced = true, .doubleScan = true}, 59'940, 60},
    {"hertz round from the exact rate, not from millihertz",
     {.dotClockHz = 59'499'600, .htotal = 1000, .vtotal = 1000}, 59'500, 59},
    {"half a hertz rounds up", {.dotClockHz = 59'500'000, .htotal = 1000, .vtotal = 1000}, 59'500, 60},
    {"half a millihertz rounds up", {.dotClockHz = 59'999'500, .htotal = 1000, .vtotal = 1000}, 60'000, 60},
    {"no timing at all", {}, 0, 0},
    {"a zero total", {.dotClockHz = 65'000'000, .htotal = 1344, .vtotal = 0}, 0, 0},
    {"a rate beyond reach saturates",
     {.dotClockHz = std::numeric_limits<std::uint32_t>::max(), .htotal = 1, .vtotal = 1},
     std::numeric_limits<std::uint32_t>::max(), std::numeric_limits<std::uint32_t>::max()},
};
// clang-format on

TEST(RandrRefresh, RateOfEachTiming)
{
    for (const RefreshCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // One call gives both rates, so a row fails separately for each that is wrong.
        const ModeRefresh refresh = RefreshOf(c.timing);
        EXPECT_EQ(refresh.milliHz, c.milliHz);
        EXPECT_EQ(refresh.hertz, c.hertz);
    }
}

} // namespace
