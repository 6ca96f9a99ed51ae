#pragma once

#include "platform/display/autostart/StoredMode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace display::autostart {

// The companion program's command line that sets mode again:
// program restore --output NAME --mode WIDTHxHEIGHT --refresh HZ.MMM
std::vector<std::string> RestoreArguments(const StoredMode& mode, const std::string& program);

struct ModeSize {
    std::uint32_t width;
    std::uint32_t height;
};

// The --mode value as RestoreArguments writes it: WIDTHxHEIGHT in digits, both
// above 0. Empty for anything else.
std::optional<ModeSize> ParseModeSize(std::string_view text);

// The --refresh value as RestoreArguments writes it, hertz with exactly three
// decimals, as the exact rate in millihertz. Empty for anything else.
std::optional<std::uint32_t> ParseRefreshMilliHz(std::string_view text);

} // namespace display::autostart
