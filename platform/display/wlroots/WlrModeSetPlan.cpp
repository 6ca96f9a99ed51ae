#include "platform/display/wlroots/WlrModeSetPlan.h"

#include <algorithm>
#include <limits>

namespace display::wlroots {

namespace {

// The colour depth of every mode: the protocol tells none, and wlroots
// compositors draw in 32 bits per pixel.
constexpr DWORD kBitsPerPixel = 32;

HeadSetting asItIs(const WlrHead& head, std::size_t place)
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

std::optional<std::size_t> DefaultHead(const WlrOutputState& state)
{
    const auto found =
        std::find_if(state.heads.begin(), state.heads.end(), [](const WlrHead& head) { return head.enabled; });
    if (found == state.heads.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - state.heads.begin());
}

std::optional<std::size_t> HeadNamed(const WlrOutputState& state, std::string_view name)
{
    const auto found =
        std::find_if(state.heads.begin(), state.heads.end(), [&](const WlrHead& head) { return head.name == name; });
    if (found == state.heads.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - state.heads.begin());
}

DWORD HeadId(std::size_t head)
{
    return static_cast<DWORD>(head + 1);
}

OutputModes RecordModesOf(const WlrHead& head)
{
    OutputModes output;
    output.bitsPerPixel = kBitsPerPixel;
    output.idsArePlaces = true;
    for (std::size_t place = 0; place < head.modes.size(); ++place) {
        const WlrMode& mode = head.modes[place];
        if (mode.width <= 0 || mode.height <= 0 || mode.milliHz < 0 || place >= std::numeric_limits<DWORD>::max())
            continue;
        if (head.currentMode == place)
            output.inForce = output.modes.size();
        const auto milliHz = static_cast<DWORD>(mode.milliHz);
        output.modes.push_back({.id = static_cast<DWORD>(place + 1),
                                .width = static_cast<DWORD>(mode.width),
                                .height = static_cast<DWORD>(mode.height),
                                .hertz = (milliHz + 500) / 1000,
                                .milliHz = milliHz});
    }
    return output;
}

std::optional<std::vector<HeadSetting>> PlanModeSet(const WlrOutputState& state, std::size_t head, std::size_t mode)
{
    if (head >= state.heads.size() || !state.heads[head].enabled || mode >= state.heads[head].modes.size())
        return std::nullopt;
    std::vector<HeadSetting> settings;
    for (std::size_t place = 0; place < state.heads.size(); ++place) {
        settings.push_back(asItIs(state.heads[place], place));
        if (place == head)
            settings.back().mode = mode;
    }
    return settings;
}

} // namespace display::wlroots
