#pragma once
// Which output a record names, what its modes are in the record's terms, and
// what setting one of them asks of the compositor: worked out without it, so
// that a test and a set check the very same things.

#include "platform/display/ModeRecord.h"
#include "platform/display/kde/KdeOutputState.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace display::kde {

// The output KWin names primary (the first of the output order it tells) when
// that one is enabled, else the first enabled output. KWin's primary output is the one Plasma puts its panel
// and new windows on, the user's own choice in the display settings; where it
// tells none, the first output is the one it made first. Empty when no output
// is enabled.
std::optional<std::size_t> DefaultOutput(const KdeOutputState& state);

// The output named name; empty when there is none.
std::optional<std::size_t> OutputNamed(const KdeOutputState& state, std::string_view name);

// An output's id in the record: its place plus one, so that 0 stays "unknown".
DWORD OutputId(std::size_t output);

// The output's modes in the record's terms, in the compositor's order, each
// with its place in output.modes plus one as its id. A mode with no width or
// height, or a negative rate, cannot be told in a record and is left out; the
// rest are listed at 32 bits per pixel, the depth KWin draws in, with the rate
// in whole hertz rounded from millihertz.
OutputModes RecordModesOf(const KdeOutput& output);

// The place in output.modes of a mode that RecordModesOf lists.
inline std::size_t ModePlace(const RecordMode& mode)
{
    return mode.id - 1;
}

// What a set asks: one output given one of its modes. The configuration names
// nothing else, so KWin keeps every other output, and this one's place, scale
// and transform, as they are.
struct ModeSetting {
    std::size_t output = 0;
    std::size_t mode = 0;
    bool operator==(const ModeSetting&) const = default;
};

// The setting of mode on output, when it can be asked now: the output is
// there and enabled, and mode is one it lists. The protocols have no test
// that applies nothing, so this is all that a test checks. Empty otherwise.
std::optional<ModeSetting> PlanModeSet(const KdeOutputState& state, std::size_t output, std::size_t mode);

} // namespace display::kde
