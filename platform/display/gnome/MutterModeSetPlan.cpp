/*
 * Builds the configuration for one mode change by copying every logical monitor of the state and
 * swapping in one mode id. PlanModeSet finds the logical monitor that holds the changed connector,
 * measures its room before and after with extentOf, then walks the list once, shifting those
 * beyond the old right or bottom edge by the difference. Places are worked out in 64 bits and
 * checked before they are narrowed. A failure drops the half-built configuration, so a caller gets
 * a whole one or nothing.
 */
#include "platform/display/gnome/MutterModeSetPlan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace display::gnome {

namespace {

// Sizes and places are worked out in 64 bits, so that no size or place the
// service can tell overflows; a place that leaves the service's 32 bits
// refuses the plan.
struct Extent {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The room a logical monitor takes in the layout when it shows mode; empty
// when a scale makes it larger than any place the service can tell.
std::optional<Extent> extentOf(const MutterMode& mode, double scale, std::uint32_t transform, LayoutMode layout)
{
    // Odd transforms are the quarter turns, flipped or not, so width and height change places:
    // 1920x1080 under transform 1 takes 1080x1920.
    const bool turned = transform % 2 == 1;
    Extent extent{turned ? mode.height : mode.width, turned ? mode.width : mode.height};
    if (layout == LayoutMode::Logical && scale > 0) {
        // At scale 1.5, 3840x2160 takes 2560x1440 in the logical layout; in the physical layout it
        // keeps its pixel size.
        const double width = std::round(static_cast<double>(extent.width) / scale);
        const double height = std::round(static_cast<double>(extent.height) / scale);
        constexpr double kLimit = static_cast<double>(std::numeric_limits<std::int32_t>::max());
        // A tiny scale gives a huge or even infinite quotient. It must be refused before the
        // casts, because converting a double that the integer type cannot hold is undefined.
        if (!(std::abs(width) <= kLimit && std::abs(height) <= kLimit))
            return std::nullopt;
        extent.width = static_cast<std::int64_t>(width);
        extent.height = static_cast<std::int64_t>(height);
    }
    return extent;
}

bool fitsPlace(std::int64_t place)
{
    return place >= std::numeric_limits<std::int32_t>::min() && place <= std::numeric_limits<std::int32_t>::max();
}

// Scales are matched within 0.0001, not exactly, so 1.3333 counts as 1.33333.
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

std::optional<MonitorsConfig> PlanModeSet(const MutterState& state, ModeRef ref, PlanFailure* why)
{
    const auto fail = [why](PlanFailure failure) {
        if (why != nullptr)
            *why = failure;
        return std::nullopt;
    };
    // Both lookups throw std::out_of_range for a place the state does not have, so ref must come
    // from this same state.
    const MutterMonitor& changed = state.monitors.at(ref.monitor);
    const MutterMode& newMode = changed.modes.at(ref.mode);
    const std::optional<std::size_t> oldModeIndex = ModeInForce(changed);
    const auto holder =
        std::find_if(state.logicalMonitors.begin(), state.logicalMonitors.end(),
                     [&changed](const MutterLogicalMonitor& l) { return holds(l, changed.identity.connector); });
    if (holder == state.logicalMonitors.end() || !oldModeIndex)
        return fail(PlanFailure::NotShown);

    // The scale counts towards the room taken: in the logical layout, going from 3840x2160 at
    // scale 2 to 1920x1080 at scale 1 leaves the room at 1920x1080, and no neighbour moves.
    const double newScale = supports(newMode, holder->scale) ? holder->scale : newMode.preferredScale;
    const std::optional<Extent> before =
        extentOf(changed.modes[*oldModeIndex], holder->scale, holder->transform, state.layoutMode);
    const std::optional<Extent> after = extentOf(newMode, newScale, holder->transform, state.layoutMode);
    if (!before || !after)
        return fail(PlanFailure::PlacesDoNotFit);
    // The edges come from the size before the change, because the other places in the state were
    // laid out against that size.
    const std::int64_t holderRight = std::int64_t{holder->x} + before->width;
    const std::int64_t holderBottom = std::int64_t{holder->y} + before->height;

    MonitorsConfig config;
    if (state.supportsChangingLayoutMode)
        config.layoutMode = state.layoutMode;
    for (const MutterLogicalMonitor& logical : state.logicalMonitors) {
        LogicalMonitorConfig& out = config.logicalMonitors.emplace_back();
        std::int64_t x = logical.x;
        std::int64_t y = logical.y;
        out.scale = &logical == &*holder ? newScale : logical.scale;
        out.transform = logical.transform;
        out.primary = logical.primary;
        if (&logical != &*holder) {
            // With the changed one at x 0 growing from 1920 to 2560 wide, a neighbour at x 1920
            // moves to 2560 and one at x 1000 stays. The two axes are tested apart, so one that
            // lies both right and below moves in both.
            if (x >= holderRight)
                x += after->width - before->width;
            if (y >= holderBottom)
                y += after->height - before->height;
        }
        if (!fitsPlace(x) || !fitsPlace(y))
            return fail(PlanFailure::PlacesDoNotFit);
        out.x = static_cast<std::int32_t>(x);
        out.y = static_cast<std::int32_t>(y);
        for (const MonitorIdentity& identity : logical.monitors) {
            // A logical monitor carries only connectors, so the mode shown is looked up in the
            // monitor list. An unknown connector fails the whole plan, since a configuration
            // without that monitor would turn it off.
            const std::optional<std::size_t> index = MonitorNamed(state, identity.connector.c_str());
            if (!index)
                return fail(PlanFailure::NotShown);
            const MutterMonitor& monitor = state.monitors[*index];
            if (*index == ref.monitor) {
                out.monitors.push_back({identity.connector, newMode.id});
            } else if (const std::optional<std::size_t> shown = ModeInForce(monitor)) {
                out.monitors.push_back({identity.connector, monitor.modes[*shown].id});
            } else {
                return fail(PlanFailure::NotShown);
            }
        }
    }
    return config;
}

} // namespace display::gnome
