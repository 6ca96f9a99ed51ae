/*
 * Writes a stored mode as the arguments of the restore command, and parses size and rate texts of
 * the same form back into numbers. Rates stay whole thousandths of a hertz throughout, so nothing
 * is lost to rounding. The parsers are strict: a stray character, a zero size or a number beyond
 * 32 bits gives an empty result.
 */
#include "platform/display/autostart/RestoreArguments.h"

#include <cstdio>
#include <limits>

namespace display::autostart {

namespace {

std::string decimal(std::uint32_t value)
{
    return std::to_string(value);
}

// Digits only, as a 32-bit value; nothing else is taken, not even a sign.
std::optional<std::uint32_t> parseNumber(std::string_view text)
{
    // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum, so the range check
    // after the loop sees the true value.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

} // namespace

std::vector<std::string> RestoreArguments(const StoredMode& mode, const std::string& program)
{
    char refresh[32];
    // The padding matters: 60005 must become 60.005, as 60.5 would be another rate and
    // ParseRefreshMilliHz would refuse it.
    std::snprintf(refresh, sizeof refresh, "%u.%03u", static_cast<unsigned>(mode.milliHz / 1000),
                  static_cast<unsigned>(mode.milliHz % 1000));
    // clang-format off
    return {program, "restore", "--output", mode.output, "--mode",
            decimal(mode.width) + "x" + decimal(mode.height), "--refresh", refresh};
    // clang-format on
}

std::optional<ModeSize> ParseModeSize(std::string_view text)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::uint32_t> width = parseNumber(text.substr(0, x));
    const std::optional<std::uint32_t> height = parseNumber(text.substr(x + 1));
    if (!width || !height || *width == 0 || *height == 0)
        return std::nullopt;
    return ModeSize{*width, *height};
}

std::optional<std::uint32_t> ParseRefreshMilliHz(std::string_view text)
{
    const std::size_t point = text.find('.');
    // The point and exactly three digits make 4: 59.940 passes, 59.94 does not.
    if (point == std::string_view::npos || text.size() - point != 4)
        return std::nullopt;
    const std::optional<std::uint32_t> hertz = parseNumber(text.substr(0, point));
    const std::optional<std::uint32_t> thousandths = parseNumber(text.substr(point + 1));
    if (!hertz || !thousandths)
        return std::nullopt;
    // Widened before multiplying, as 4294968 * 1000 would already wrap in 32 bits.
    const std::uint64_t milliHz = std::uint64_t{*hertz} * 1000 + *thousandths;
    if (milliHz > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(milliHz);
}

} // namespace display::autostart
