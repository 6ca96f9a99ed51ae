/*
 * Turns a request for one head's mode into settings for every head, by copying each from the state
 * and replacing a single mode.
 */
#include "platform/display/wlroots/WlrModeSetPlan.h"

#include "platform/display/wayland/WaylandOutputRules.h"

namespace display::wlroots {

namespace {

// A disabled head gets no mode, even if the state still names a current one.
HeadSetting asItIs(const wayland::WaylandOutput& head, std::size_t place)
{
    return {.head = place,
            .enabled = head.enabled,
            .mode = head.enabled ? head.currentMode : std::nullopt,
            .x = head.x,
            .y = head.y,
            .transform = head.transform,
            .scale = head.scale};
}

} // namespace

std::optional<std::vector<HeadSetting>> PlanModeSet(const wayland::WaylandOutputState& state, std::size_t head,
                                                    std::size_t mode)
{
    if (!wayland::CanSetMode(state, head, mode))
        return std::nullopt;
    std::vector<HeadSetting> settings;
    for (std::size_t place = 0; place < state.outputs.size(); ++place) {
        // With three heads, head 1 and mode 4, place 1 gets mode 4 while 0 and 2 stay as copied.
        settings.push_back(asItIs(state.outputs[place], place));
        if (place == head)
            settings.back().mode = mode;
    }
    return settings;
}

} // namespace display::wlroots
