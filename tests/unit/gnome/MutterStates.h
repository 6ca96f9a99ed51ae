#pragma once
// Hand-built states of the display configuration service, as its
// GetCurrentState would tell them.

#include "platform/display/gnome/MutterState.h"

#include <cstdio>
#include <string>
#include <vector>

namespace gnome_states {

using namespace display::gnome;

inline MutterMode Mode(int width, int height, double hz, bool current = false, std::vector<double> scales = {1.0},
                       double preferredScale = 1.0)
{
    MutterMode mode;
    char id[48];
    std::snprintf(id, sizeof id, "%dx%d@%.3f", width, height, hz);
    mode.id = id;
    mode.width = width;
    mode.height = height;
    mode.refreshHz = hz;
    mode.current = current;
    mode.supportedScales = std::move(scales);
    mode.preferredScale = preferredScale;
    return mode;
}

inline MonitorIdentity Identity(const std::string& connector)
{
    return {connector};
}

inline MutterMonitor Monitor(const std::string& connector, std::vector<MutterMode> modes)
{
    return {Identity(connector), std::move(modes)};
}

inline MutterLogicalMonitor Logical(int x, int y, const std::string& connector, bool primary = false,
                                    double scale = 1.0, std::uint32_t transform = 0)
{
    return {x, y, scale, transform, primary, {Identity(connector)}};
}

// A laptop panel, primary on the left, and a second monitor beside it on the
// right, as the service lists the test compositor's dummy monitors: the modes
// in reverse order of the modes the compositor was started with, the first of
// them in force.
inline MutterState PanelAndMonitor()
{
    MutterState state;
    state.serial = 7;
    state.monitors = {
        Monitor("eDP-1", {Mode(1280, 720, 75.0), Mode(800, 600, 60.0), Mode(1024, 768, 59.939998626708984),
                          Mode(1024, 768, 60.0, true)}),
        Monitor("HDMI-1", {Mode(1920, 1080, 60.0, true), Mode(1280, 1024, 74.757919311523438)}),
    };
    state.logicalMonitors = {Logical(0, 0, "eDP-1", true), Logical(1024, 0, "HDMI-1")};
    return state;
}

} // namespace gnome_states
