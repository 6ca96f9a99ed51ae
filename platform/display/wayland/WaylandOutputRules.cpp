/*
 * Picks outputs out of the compositor's state and turns their modes into record terms, keeping no
 * state of its own. Outputs and modes are passed about as zero-based places in the state's
 * vectors, while the ids written into records are those places plus one. A place holds only for
 * the state it was worked out from, so it must be looked up again after the outputs are read anew.
 */
#include "platform/display/wayland/WaylandOutputRules.h"

#include <algorithm>
#include <limits>

namespace display::wayland {

namespace {

constexpr DWORD kBitsPerPixel = 32;

} // namespace

std::optional<std::size_t> DefaultOutput(const WaylandOutputState& state)
{
    // A primary name that matches no output, or a disabled one, falls through to the first enabled
    // output.
    if (state.primary) {
        const std::optional<std::size_t> primary = OutputNamed(state, *state.primary);
        if (primary && state.outputs[*primary].enabled)
            return primary;
    }
    const auto found = std::find_if(state.outputs.begin(), state.outputs.end(),
                                    [](const WaylandOutput& output) { return output.enabled; });
    if (found == state.outputs.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - state.outputs.begin());
}

std::optional<std::size_t> OutputNamed(const WaylandOutputState& state, std::string_view name)
{
    const auto found = std::find_if(state.outputs.begin(), state.outputs.end(),
                                    [&](const WaylandOutput& output) { return output.name == name; });
    if (found == state.outputs.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - state.outputs.begin());
}

DWORD OutputId(std::size_t output)
{
    return static_cast<DWORD>(output + 1);
}

OutputModes RecordModesOf(const WaylandOutput& output)
{
    OutputModes record;
    record.bitsPerPixel = kBitsPerPixel;
    record.idsArePlaces = true;
    for (std::size_t place = 0; place < output.modes.size(); ++place) {
        const WaylandMode& mode = output.modes[place];
        // The bound on place keeps place + 1 from wrapping to 0 in a DWORD.
        if (mode.width <= 0 || mode.height <= 0 || mode.milliHz < 0 || place >= std::numeric_limits<DWORD>::max())
            continue;
        // Taken before the push, as inForce is a place in record.modes: with mode 0 left out and
        // mode 1 current, inForce is 0 while that mode's id is 2.
        if (output.currentMode == place)
            record.inForce = record.modes.size();
        const auto milliHz = static_cast<DWORD>(mode.milliHz);
        // Adding 500 rounds to the nearest hertz: 59940 gives 60440 / 1000 = 60.
        record.modes.push_back({.id = static_cast<DWORD>(place + 1),
                                .width = static_cast<DWORD>(mode.width),
                                .height = static_cast<DWORD>(mode.height),
                                .hertz = (milliHz + 500) / 1000,
                                .milliHz = milliHz});
    }
    return record;
}

bool CanSetMode(const WaylandOutputState& state, std::size_t output, std::size_t mode)
{
    return output < state.outputs.size() && state.outputs[output].enabled && mode < state.outputs[output].modes.size();
}

} // namespace display::wayland
