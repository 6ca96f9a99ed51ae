#include "platform/display/wayland/WaylandDisplay.h"

#include "platform/display/wayland/SessionSetLock.h"
#include "platform/display/wayland/WaylandOutputRules.h"
#include "platform/process/HeldOffSignals.h"

#include <optional>
#include <string_view>

namespace display::wayland {

namespace {

// Whether a record's display name is outputName as DescribeMode wrote it: cut
// to what the record holds. The record's output id tells which output it is.
bool recordNames(std::string_view recordName, const std::string& outputName)
{
    return recordName == std::string_view(outputName).substr(0, sizeof DEVMODEA::dmDeviceName - 1);
}

} // namespace

WaylandDisplay::WaylandDisplay(std::unique_ptr<OutputClient> client, KeepForLogin keepForLogin)
    : client_(std::move(client))
    , keepForLogin_(std::move(keepForLogin))
{
}

WaylandDisplay::~WaylandDisplay() = default;

bool WaylandDisplay::refresh()
{
    if (!client_->refresh())
        return false;
    records_.clear();
    for (const WaylandOutput& output : client_->state().outputs)
        records_.push_back(RecordModesOf(output));
    return true;
}

// The output a record or a device name names: the one at the record's own
// place when it carries one and that output still has the record's name, else
// the output named so, else the default output.
std::optional<std::size_t> WaylandDisplay::outputFor(const char* deviceName, DWORD outputId) const
{
    const WaylandOutputState& state = client_->state();
    if (outputId != 0) {
        const std::size_t place = outputId - 1;
        if (place < state.outputs.size() && deviceName != nullptr && recordNames(deviceName, state.outputs[place].name))
            return place;
        return std::nullopt;
    }
    return deviceName != nullptr ? OutputNamed(state, deviceName) : DefaultOutput(state);
}

BOOL WaylandDisplay::enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode)
{
    // A listing starts at mode 0 or at the mode in force: the state is read
    // there (or at the first call, wherever it starts), and the rest of the
    // walk lists what that reading told.
    const bool startsAListing = modeNum == 0 || modeNum == ENUM_CURRENT_SETTINGS || !client_->hasState();
    if (startsAListing && !refresh())
        return 0;
    const std::optional<std::size_t> output = outputFor(deviceName, 0);
    if (!output || *output >= records_.size())
        return 0;
    const WaylandOutput& shown = client_->state().outputs[*output];
    const OutputModes& modes = records_[*output];
    std::optional<std::size_t> place;
    if (modeNum == ENUM_CURRENT_SETTINGS)
        place = modes.inForce;
    else if (modeNum < modes.modes.size())
        place = modeNum;
    if (!place)
        return 0;
    DescribeMode(modes.modes[*place], shown.name, OutputId(*output), modes.bitsPerPixel, devMode);
    return 1;
}

std::optional<LONG> WaylandDisplay::tryChange(const DEVMODEA& devMode, bool testOnly, autostart::StoredMode& stored)
{
    if (!refresh())
        return DISP_CHANGE_FAILED;
    const std::string name = DeviceName(devMode);
    const std::optional<std::size_t> output =
        outputFor(name.empty() && devMode.serviceOutputId == 0 ? nullptr : name.c_str(), devMode.serviceOutputId);
    if (!output || *output >= records_.size())
        return DISP_CHANGE_BADMODE;
    const WaylandOutput& shown = client_->state().outputs[*output];
    const OutputModes& modes = records_[*output];
    const std::optional<std::size_t> named = ModeNamedBy(devMode, modes);
    if (!named)
        return DISP_CHANGE_BADMODE;
    const std::size_t place = ModePlace(modes.modes[*named]);
    if (!CanSetMode(client_->state(), *output, place))
        return DISP_CHANGE_BADMODE;
    const WaylandMode& mode = shown.modes[place];
    stored = {shown.name, static_cast<std::uint32_t>(mode.width), static_cast<std::uint32_t>(mode.height),
              static_cast<std::uint32_t>(mode.milliHz)};
    switch (client_->set(*output, place, testOnly)) {
    case OutputClient::Answer::Succeeded: return DISP_CHANGE_SUCCESSFUL;
    case OutputClient::Answer::Refused: return DISP_CHANGE_BADMODE;
    case OutputClient::Answer::Cancelled: return std::nullopt;
    case OutputClient::Answer::Failed:
    case OutputClient::Answer::NoAnswer: break;
    }
    return DISP_CHANGE_FAILED;
}

LONG WaylandDisplay::change(const DEVMODEA& devMode, DWORD flags)
{
    const bool testOnly = (flags & CDS_TEST) != 0;
    // A signal that asks the process to stop waits until the mode is set and
    // kept for the next login, so that the entry never names another mode
    // than the one the compositor shows.
    std::optional<process::HeldOffSignals> held;
    std::optional<SessionSetLock> inOrder;
    if (!testOnly) {
        held.emplace();
        inOrder.emplace();
    }
    autostart::StoredMode stored;
    std::optional<LONG> result = tryChange(devMode, testOnly, stored);
    // Cancelled: the compositor's state changed while the configuration was on
    // its way; it is read again and the change tried once more.
    if (!result)
        result = tryChange(devMode, testOnly, stored);
    if (!result)
        return DISP_CHANGE_FAILED;
    if (*result != DISP_CHANGE_SUCCESSFUL || testOnly)
        return *result;
    if ((flags & CDS_UPDATEREGISTRY) != 0 && keepForLogin_ && !keepForLogin_(stored))
        return DISP_CHANGE_NOTUPDATED;
    return DISP_CHANGE_SUCCESSFUL;
}

std::vector<DisplayDevice> WaylandDisplay::displays()
{
    if (!refresh())
        return {};
    const WaylandOutputState& state = client_->state();
    const std::optional<std::size_t> defaultOutput = DefaultOutput(state);
    std::vector<DisplayDevice> displays;
    for (std::size_t place = 0; place < state.outputs.size(); ++place)
        displays.push_back({.name = state.outputs[place].name, .connected = true, .isDefault = defaultOutput == place});
    return displays;
}

} // namespace display::wayland
