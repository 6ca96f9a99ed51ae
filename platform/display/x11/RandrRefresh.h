#pragma once
// The refresh rate of a display mode, worked out from its timing alone, so that
// the arithmetic can be checked on modes that a test server would not offer.

#include <cstdint>
#include <limits>

namespace display::x11 {

struct ModeTiming {
    std::uint32_t dotClockHz = 0;
    std::uint16_t htotal = 0;
    std::uint16_t vtotal = 0;
    bool interlaced = false;
    bool doubleScan = false;
};

struct ModeRefresh {
    std::uint32_t milliHz = 0; // the exact rate, rounded to the nearest millihertz
    std::uint32_t hertz = 0;   // the exact rate, rounded to the nearest hertz
};

// dot clock / (htotal × vtotal): an interlaced mode shows two fields per frame,
// so its rate doubles; a double-scan mode draws every line twice, so it halves.
// Both figures are rounded from the exact fraction, never one from the other,
// so that a rate like 59.4996 Hz is 59 Hz and not 60. Zero for an empty timing.
constexpr ModeRefresh RefreshOf(const ModeTiming& timing)
{
    const std::uint64_t numerator = std::uint64_t{timing.dotClockHz} * (timing.interlaced ? 2u : 1u);
    const std::uint64_t denominator = std::uint64_t{timing.htotal} * timing.vtotal * (timing.doubleScan ? 2u : 1u);
    if (denominator == 0)
        return {};
    const auto nearest = [&](std::uint64_t scale) -> std::uint32_t {
        const std::uint64_t rounded = (2 * numerator * scale + denominator) / (2 * denominator);
        return rounded > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                                   : static_cast<std::uint32_t>(rounded);
    };
    return {nearest(1000), nearest(1)};
}

} // namespace display::x11
