#pragma once
// The configuration that setting one head's mode sends: worked out without the
// compositor, so that a test and a set send the very same configuration.

#include "platform/display/wayland/WaylandOutputState.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace display::wlroots {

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
std::optional<std::vector<HeadSetting>> PlanModeSet(const wayland::WaylandOutputState& state, std::size_t head,
                                                    std::size_t mode);

} // namespace display::wlroots
