#pragma once
// Which head a record names, what its modes are in the record's terms, and
// the configuration that setting one of them sends: worked out without the
// compositor, so that a test and a set send the very same configuration.

#include "platform/display/ModeRecord.h"
#include "platform/display/wlroots/WlrOutputState.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace display::wlroots {

// The first enabled head. The protocol names no primary output, and a
// compositor's focused output is its own notion, which follows the pointer
// and is not told to clients; the first head is the one the compositor made
// first, the one it places at the origin unless told otherwise. Empty when no
// head is enabled.
std::optional<std::size_t> DefaultHead(const WlrOutputState& state);

// The head named name; empty when there is none.
std::optional<std::size_t> HeadNamed(const WlrOutputState& state, std::string_view name);

// A head's id in the record: its place plus one, so that 0 stays "unknown".
DWORD HeadId(std::size_t head);

// The head's modes in the record's terms, in the compositor's order, each with
// its place in head.modes plus one as its id. A mode with no width or height,
// or a negative rate, cannot be told in a record and is left out; the rest are
// listed at 32 bits per pixel, the depth wlroots compositors draw in, with the
// rate in whole hertz rounded from millihertz.
OutputModes RecordModesOf(const WlrHead& head);

// The place in head.modes of a mode that RecordModesOf lists.
inline std::size_t ModePlace(const RecordMode& mode)
{
    return mode.id - 1;
}

// What the configuration says of one head: enabled with a mode from its list
// (or, when it shows a mode the compositor did not list, with no mode, which
// the compositor then keeps), its place, transform and scale; or disabled.
struct HeadSetting {
    std::size_t head = 0;
    bool enabled = false;
    std::optional<std::size_t> mode;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t transform = 0;
    std::int32_t scale = 256;
    bool operator==(const HeadSetting&) const = default;
};

// Every head as it is, but head, which is given mode. The protocol wants
// every head in the configuration; each other one is sent exactly as it is,
// so that nothing else moves. Empty when head is not enabled or mode is not
// one of its modes.
std::optional<std::vector<HeadSetting>> PlanModeSet(const WlrOutputState& state, std::size_t head, std::size_t mode);

} // namespace display::wlroots
