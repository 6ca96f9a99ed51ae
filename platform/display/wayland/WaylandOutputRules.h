#pragma once
// Which output a record names, what its modes are in the record's terms, and
// whether one of them can be set: the same for every compositor's output
// protocol, worked out without the compositor, so that a test and a set check
// the very same things.

#include "platform/display/ModeRecord.h"
#include "platform/display/wayland/WaylandOutputState.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace display::wayland {

// The output the compositor names primary when that one is enabled, else the
// first enabled output. KWin's primary output is the one Plasma puts its
// panel and new windows on, the user's own choice in the display settings.
// wlroots' protocol names none, so there it is the first enabled head the
// compositor lists: a plain, stable rule that wlr-randr (0.4 and later) shows
// in its order. wlroots lists its heads newest first, so that is the output
// made (or plugged in) last, which need not be the one at the origin nor
// sway's focused output: that follows the pointer and keyboard and is not
// told through the protocol (on headless sway 1.7 the focused output is the
// other one). Empty when no output is enabled.
std::optional<std::size_t> DefaultOutput(const WaylandOutputState& state);

// The output named name; empty when there is none.
std::optional<std::size_t> OutputNamed(const WaylandOutputState& state, std::string_view name);

// An output's id in the record: its place plus one, so that 0 stays "unknown".
DWORD OutputId(std::size_t output);

// The output's modes in the record's terms, in the compositor's order, each
// with its place in output.modes plus one as its id. A mode with no width or
// height, or a negative rate, cannot be told in a record and is left out; the
// rest are listed at 32 bits per pixel, the depth these compositors draw in
// (their protocols tell none), with the rate in whole hertz rounded from
// millihertz.
OutputModes RecordModesOf(const WaylandOutput& output);

// The place in output.modes of a mode that RecordModesOf lists.
inline std::size_t ModePlace(const RecordMode& mode)
{
    return mode.id - 1;
}

// Whether mode of output can be asked for now: the output is there and
// enabled, and mode is one it lists.
bool CanSetMode(const WaylandOutputState& state, std::size_t output, std::size_t mode);

} // namespace display::wayland
