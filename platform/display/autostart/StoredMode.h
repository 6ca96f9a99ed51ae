#pragma once

#include <cstdint>
#include <string>

namespace display::autostart {

// A display mode as it is kept across logins: the output's name and the mode's
// exact timing, which stay the same when the server's own mode ids do not.
struct StoredMode {
    std::string output;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t milliHz = 0; // the exact refresh rate

    bool operator==(const StoredMode&) const = default;
};

} // namespace display::autostart
