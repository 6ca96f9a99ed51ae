#include "platform/display/gnome/MutterModeSetPlan.h"

#include <algorithm>
#include <cmath>

namespace display::gnome {

namespace {

struct Extent {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The room a logical monitor takes in the layout when it shows mode.
Extent extentOf(const MutterMode& mode, double scale, std::uint32_t transform, LayoutMode layout)
{
    const bool turned = transform % 2 == 1;
    Extent extent{turned ? mode.height : mode.width, turned ? mode.width : mode.height};
    if (layout == LayoutMode::Logical && scale > 0) {
        extent.width = static_cast<std::int32_t>(std::lround(extent.width / scale));
        extent.height = static_cast<std::int32_t>(std::lround(extent.height / scale));
    }
    return extent;
}

bool supports(const MutterMode& mode, double scale)
{
    return std::any_of(mode.supportedScales.begin(), mode.supportedScales.end(),
                       [scale](double supported) { return std::abs(supported - scale) < 1e-4; });
}

bool holds(const MutterLogicalMonitor& logical, const std::string& connector)
{
    return std::any_of(logical.monitors.begin(), logical.monitors.end(),
                       [&connector](const MonitorIdentity& identity) { return identity.connector == connector; });
}

} // namespace

std::optional<MonitorsConfig> PlanModeSet(const MutterState& state, ModeRef ref)
{
    const MutterMonitor& changed = state.monitors.at(ref.monitor);
    const MutterMode& newMode = changed.modes.at(ref.mode);
    const std::optional<std::size_t> oldModeIndex = ModeInForce(changed);
    const auto holder =
        std::find_if(state.logicalMonitors.begin(), state.logicalMonitors.end(),
                     [&changed](const MutterLogicalMonitor& l) { return holds(l, changed.identity.connector); });
    if (holder == state.logicalMonitors.end() || !oldModeIndex)
        return std::nullopt;

    const double newScale = supports(newMode, holder->scale) ? holder->scale : newMode.preferredScale;
    const Extent before = extentOf(changed.modes[*oldModeIndex], holder->scale, holder->transform, state.layoutMode);
    const Extent after = extentOf(newMode, newScale, holder->transform, state.layoutMode);

    MonitorsConfig config;
    if (state.supportsChangingLayoutMode)
        config.layoutMode = state.layoutMode;
    for (const MutterLogicalMonitor& logical : state.logicalMonitors) {
        LogicalMonitorConfig& out = config.logicalMonitors.emplace_back();
        out.x = logical.x;
        out.y = logical.y;
        out.scale = &logical == &*holder ? newScale : logical.scale;
        out.transform = logical.transform;
        out.primary = logical.primary;
        if (&logical != &*holder) {
            if (logical.x >= holder->x + before.width)
                out.x += after.width - before.width;
            if (logical.y >= holder->y + before.height)
                out.y += after.height - before.height;
        }
        for (const MonitorIdentity& identity : logical.monitors) {
            const std::optional<std::size_t> index = MonitorNamed(state, identity.connector.c_str());
            if (!index)
                return std::nullopt;
            const MutterMonitor& monitor = state.monitors[*index];
            if (*index == ref.monitor) {
                out.monitors.push_back({identity.connector, newMode.id});
            } else if (const std::optional<std::size_t> shown = ModeInForce(monitor)) {
                out.monitors.push_back({identity.connector, monitor.modes[*shown].id});
            } else {
                return std::nullopt;
            }
        }
    }
    return config;
}

} // namespace display::gnome
