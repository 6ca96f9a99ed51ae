#include "platform/display/gnome/MutterModeRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace display::gnome {

namespace {

bool Flags(const DEVMODEA& devMode, DWORD field)
{
    return (devMode.dmFields & field) != 0;
}

bool Agrees(const DEVMODEA& devMode, const MutterMode& mode)
{
    return (!Flags(devMode, DM_PELSWIDTH) || devMode.dmPelsWidth == static_cast<DWORD>(mode.width)) &&
           (!Flags(devMode, DM_PELSHEIGHT) || devMode.dmPelsHeight == static_cast<DWORD>(mode.height)) &&
           (!Flags(devMode, DM_DISPLAYFREQUENCY) || devMode.dmDisplayFrequency == Hertz(mode.refreshHz)) &&
           (!Flags(devMode, DM_DISPLAYFLAGS) || ((devMode.dmDisplayFlags & DM_INTERLACED) != 0) == mode.interlaced);
}

bool IsMode(const DEVMODEA& devMode, const MutterMode& mode)
{
    return devMode.dmPelsWidth == static_cast<DWORD>(mode.width) &&
           devMode.dmPelsHeight == static_cast<DWORD>(mode.height) && devMode.serviceMilliHz == MilliHz(mode.refreshHz);
}

// Whether the record's display name is connector's, as DescribeMode wrote
// it: cut to what the record holds, the rest of it being found again in the
// state at the record's places. The record's name need not end in a zero byte.
bool NamesConnector(const DEVMODEA& devMode, const std::string& connector)
{
    const char* name = devMode.dmDeviceName;
    const std::string_view recorded(name, strnlen(name, sizeof devMode.dmDeviceName));
    return recorded == std::string_view(connector).substr(0, sizeof devMode.dmDeviceName - 1);
}

bool FitsField(double value, double largest)
{
    return value >= 0 && value <= largest;
}

} // namespace

std::optional<std::size_t> DefaultMonitor(const MutterState& state)
{
    const auto primary = std::find_if(state.logicalMonitors.begin(), state.logicalMonitors.end(),
                                      [](const MutterLogicalMonitor& logical) { return logical.primary; });
    const MutterLogicalMonitor* logical = primary != state.logicalMonitors.end() ? &*primary
                                          : state.logicalMonitors.empty()        ? nullptr
                                                                                 : &state.logicalMonitors.front();
    if (logical == nullptr || logical->monitors.empty())
        return std::nullopt;
    return MonitorNamed(state, logical->monitors.front().connector.c_str());
}

std::optional<std::size_t> MonitorNamed(const MutterState& state, const char* connector)
{
    for (std::size_t i = 0; i < state.monitors.size(); ++i)
        if (state.monitors[i].identity.connector == connector)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> ModeInForce(const MutterMonitor& monitor)
{
    for (std::size_t i = 0; i < monitor.modes.size(); ++i)
        if (monitor.modes[i].current)
            return i;
    return std::nullopt;
}

DWORD MilliHz(double refreshHz)
{
    return refreshHz > 0 ? static_cast<DWORD>(std::llround(refreshHz * 1000)) : 0;
}

DWORD Hertz(double refreshHz)
{
    return refreshHz > 0 ? static_cast<DWORD>(std::llround(refreshHz)) : 0;
}

bool RecordHolds(const MutterMode& mode)
{
    // The label reads each field as a signed 32-bit number, and the exact
    // rate must fit its field in millihertz.
    constexpr double kLargestSigned = std::numeric_limits<std::int32_t>::max();
    constexpr double kLargestMilliHz = std::numeric_limits<DWORD>::max();
    return mode.width > 0 && mode.height > 0 && FitsField(std::round(mode.refreshHz * 1000), kLargestMilliHz) &&
           FitsField(std::round(mode.refreshHz), kLargestSigned);
}

void DropModesTheRecordCannotHold(MutterState& state)
{
    for (MutterMonitor& monitor : state.monitors)
        std::erase_if(monitor.modes, [](const MutterMode& mode) { return !RecordHolds(mode); });
}

void DescribeMode(const MutterState& state, ModeRef ref, DEVMODEA& devMode)
{
    const MutterMonitor& monitor = state.monitors[ref.monitor];
    const MutterMode& mode = monitor.modes[ref.mode];
    std::memset(devMode.dmDeviceName, 0, sizeof devMode.dmDeviceName);
    std::memcpy(devMode.dmDeviceName, monitor.identity.connector.data(),
                std::min(monitor.identity.connector.size(), sizeof devMode.dmDeviceName - 1));
    devMode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY | DM_DISPLAYFLAGS;
    devMode.dmBitsPerPel = kBitsPerPixel;
    devMode.dmPelsWidth = static_cast<DWORD>(mode.width);
    devMode.dmPelsHeight = static_cast<DWORD>(mode.height);
    devMode.dmDisplayFlags = mode.interlaced ? DM_INTERLACED : 0;
    devMode.dmDisplayFrequency = Hertz(mode.refreshHz);
    devMode.serviceModeId = static_cast<DWORD>(ref.mode + 1);
    devMode.serviceMilliHz = MilliHz(mode.refreshHz);
    devMode.serviceOutputId = static_cast<DWORD>(ref.monitor + 1);
}

std::optional<ModeRef> ModeNamedBy(const DEVMODEA& devMode, const MutterState& state)
{
    if (Flags(devMode, DM_BITSPERPEL) && devMode.dmBitsPerPel != kBitsPerPixel)
        return std::nullopt;
    if (devMode.serviceModeId != 0) {
        const std::size_t monitor = devMode.serviceOutputId - std::size_t{1};
        const std::size_t mode = devMode.serviceModeId - std::size_t{1};
        if (devMode.serviceOutputId == 0 || monitor >= state.monitors.size() ||
            !NamesConnector(devMode, state.monitors[monitor].identity.connector) ||
            mode >= state.monitors[monitor].modes.size())
            return std::nullopt;
        const MutterMode& named = state.monitors[monitor].modes[mode];
        if (!IsMode(devMode, named) || !Agrees(devMode, named))
            return std::nullopt;
        return ModeRef{monitor, mode};
    }
    if (!Flags(devMode, DM_PELSWIDTH) || !Flags(devMode, DM_PELSHEIGHT))
        return std::nullopt;
    const std::optional<std::size_t> monitor = DefaultMonitor(state);
    if (!monitor)
        return std::nullopt;
    const std::vector<MutterMode>& modes = state.monitors[*monitor].modes;
    for (std::size_t i = 0; i < modes.size(); ++i)
        if (Agrees(devMode, modes[i]))
            return ModeRef{*monitor, i};
    return std::nullopt;
}

} // namespace display::gnome
