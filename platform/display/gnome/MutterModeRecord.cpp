/*
 * Turns the service's monitors and modes into DEVMODEA records and finds them again from such
 * records. A record points into the state by places in its lists, counted from one, so it is good
 * only for a state whose lists have the same order. DescribeMode and ModeNamedBy both build on
 * recordMode, which keeps their rounding of rates the same. DropModesTheRecordCannotHold has to
 * run on a state before either of them, since it changes the places.
 */
#include "platform/display/gnome/MutterModeRecord.h"

#include "platform/display/ModeRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace display::gnome {

namespace {

RecordMode recordMode(const MutterMode& mode, std::size_t place)
{
    RecordMode record;
    record.id = static_cast<DWORD>(place + 1);
    record.width = static_cast<DWORD>(mode.width);
    record.height = static_cast<DWORD>(mode.height);
    record.hertz = Hertz(mode.refreshHz);
    record.milliHz = MilliHz(mode.refreshHz);
    record.interlaced = mode.interlaced;
    return record;
}

// The monitor's modes, each with its place plus one as its id.
OutputModes outputModes(const MutterMonitor& monitor)
{
    OutputModes modes;
    modes.bitsPerPixel = kBitsPerPixel;
    modes.inForce = ModeInForce(monitor);
    modes.idsArePlaces = true;
    for (std::size_t i = 0; i < monitor.modes.size(); ++i)
        modes.modes.push_back(recordMode(monitor.modes[i], i));
    return modes;
}

// Whether the record's display name is connector's, as DescribeMode wrote
// it: cut to what the record holds, the rest of it being found again in the
// state at the record's places.
bool namesConnector(const DEVMODEA& devMode, const std::string& connector)
{
    // The last char of the field is left for the terminating null: a field of 32 compares the
    // connector's first 31 characters.
    return DeviceName(devMode) == std::string_view(connector).substr(0, sizeof devMode.dmDeviceName - 1);
}

bool fitsField(double value, double largest)
{
    // A NaN fails both comparisons, so a rate that is no number never fits.
    return value >= 0 && value <= largest;
}

} // namespace

std::optional<std::size_t> DefaultMonitor(const MutterState& state)
{
    const auto primary = std::find_if(state.logicalMonitors.begin(), state.logicalMonitors.end(),
                                      [](const MutterLogicalMonitor& logical) { return logical.primary; });
    // Without a primary the first logical monitor stands in; null means that there is none at all.
    const MutterLogicalMonitor* logical = primary != state.logicalMonitors.end() ? &*primary
                                          : state.logicalMonitors.empty()        ? nullptr
                                                                                 : &state.logicalMonitors.front();
    if (logical == nullptr || logical->monitors.empty())
        return std::nullopt;
    // Mirrored monitors share one logical monitor, and the first of them speaks for it.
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
    // 59.9504 Hz gives 59950 here and 60 in Hertz; zero, negative and NaN rates give 0.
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
    // The rates are rounded before they are compared, as MilliHz and Hertz round them, so that a
    // value which rounds up past the limit is dropped too. A rate of 0 fits.
    return mode.width > 0 && mode.height > 0 && fitsField(std::round(mode.refreshHz * 1000), kLargestMilliHz) &&
           fitsField(std::round(mode.refreshHz), kLargestSigned);
}

// The modes behind a dropped one move down a place. If the mode in force is dropped, ModeInForce
// finds none afterwards.
void DropModesTheRecordCannotHold(MutterState& state)
{
    for (MutterMonitor& monitor : state.monitors)
        std::erase_if(monitor.modes, [](const MutterMode& mode) { return !RecordHolds(mode); });
}

// Both places in ref must lie within state: they are not checked here.
void DescribeMode(const MutterState& state, ModeRef ref, DEVMODEA& devMode)
{
    const MutterMonitor& monitor = state.monitors[ref.monitor];
    display::DescribeMode(recordMode(monitor.modes[ref.mode], ref.mode), monitor.identity.connector,
                          static_cast<DWORD>(ref.monitor + 1), kBitsPerPixel, devMode);
}

std::optional<ModeRef> ModeNamedBy(const DEVMODEA& devMode, const MutterState& state)
{
    std::optional<std::size_t> monitor;
    if (devMode.serviceModeId != 0) {
        // The record's own places: its monitor must still be the one it names.
        const std::size_t place = devMode.serviceOutputId - std::size_t{1};
        // An output id of 2 means place 1 and needs two monitors. An id of 0 wraps round to the
        // largest place, and is refused before it can index anything.
        if (devMode.serviceOutputId == 0 || place >= state.monitors.size() ||
            !namesConnector(devMode, state.monitors[place].identity.connector))
            return std::nullopt;
        monitor = place;
    } else {
        monitor = DefaultMonitor(state);
    }
    if (!monitor)
        return std::nullopt;
    const std::optional<std::size_t> mode = display::ModeNamedBy(devMode, outputModes(state.monitors[*monitor]));
    if (!mode)
        return std::nullopt;
    return ModeRef{*monitor, *mode};
}

} // namespace display::gnome
