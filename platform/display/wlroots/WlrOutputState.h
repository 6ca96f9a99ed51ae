#pragma once
// What a wlroots compositor tells of its outputs through its output
// management protocol, as plain values: heads, each with its modes in the
// compositor's order and the one in force.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace display::wlroots {

struct WlrMode {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t milliHz = 0; // 0: the compositor tells no fixed rate
    bool preferred = false;
};

struct WlrHead {
    std::string name;
    bool enabled = false;
    std::vector<WlrMode> modes;
    // The place in modes of the mode in force; empty for a disabled head, or
    // one whose mode the compositor did not tell.
    std::optional<std::size_t> currentMode;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t transform = 0; // wl_output.transform
    std::int32_t scale = 256;   // wl_fixed_t: 1.0
};

struct WlrOutputState {
    std::vector<WlrHead> heads;
};

} // namespace display::wlroots
