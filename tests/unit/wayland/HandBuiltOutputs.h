#pragma once
// Hand-built output states for the Wayland backends' unit tests: the rules
// they share (here) and the wlroots backend's configuration (../wlroots).

#include "platform/display/wayland/WaylandOutputState.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wayland_tests {

inline display::wayland::WaylandOutput Output(std::string name, bool enabled,
                                              std::vector<display::wayland::WaylandMode> modes,
                                              std::optional<std::size_t> current)
{
    display::wayland::WaylandOutput output;
    output.name = std::move(name);
    output.enabled = enabled;
    output.modes = std::move(modes);
    output.currentMode = current;
    return output;
}

// A laptop panel that is off, a monitor in force at 1024x768 at 60 Hz with an
// equal-label pair, a second one beside it.
inline display::wayland::WaylandOutputState ThreeOutputs()
{
    display::wayland::WaylandOutputState state;
    state.outputs.push_back(Output("eDP-1", false, {{1920, 1080, 60000, true}}, std::nullopt));
    state.outputs.push_back(
        Output("DP-1", true, {{1024, 768, 60000, true}, {800, 600, 60000, false}, {1024, 768, 59940, false}}, 0));
    state.outputs.push_back(Output("DP-2", true, {{1280, 1024, 75025, true}, {1024, 768, 60000, false}}, 1));
    return state;
}

} // namespace wayland_tests
