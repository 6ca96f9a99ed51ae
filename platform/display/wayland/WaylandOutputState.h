#pragma once
// What a compositor tells of its outputs through its output protocol (KWin's
// output device, wlroots' output management), as plain values: outputs, each
// with its modes in the compositor's order and the one in force.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace display::wayland {

struct WaylandMode {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t milliHz = 0; // 0: the compositor tells no fixed rate
    bool preferred = false;
};

struct WaylandOutput {
    std::string name;
    bool enabled = false;
    std::vector<WaylandMode> modes;
    // The place in modes of the mode in force; empty for a disabled output, or
    // one whose mode the compositor did not tell.
    std::optional<std::size_t> currentMode;
    // Its place, turn and scale, which a wlroots configuration sends back as
    // they are; KWin's client leaves them, as its configuration names none.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t transform = 0; // wl_output.transform
    std::int32_t scale = 256;   // wl_fixed_t: 1.0
};

struct WaylandOutputState {
    std::vector<WaylandOutput> outputs;
    // The output the compositor names primary (KWin: the first of its output
    // order), where it tells one; empty otherwise.
    std::optional<std::string> primary;
};

} // namespace display::wayland
