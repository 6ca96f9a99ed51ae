#include "platform/display/kde/KwinDisplay.h"

#include "platform/display/kde/KdeModeSetPlan.h"
#include "platform/display/kde/OutputDeviceClient.h"

namespace display::kde {

struct KwinDisplay::Session {
    std::unique_ptr<OutputDeviceClient> client;
    AfterStoredChange afterStoredChange;

    // The output a record or a device name names: the one at the record's own
    // place when it carries one and that output still has the record's name,
    // else the output named so, else the default output.
    std::optional<std::size_t> outputFor(const char* deviceName, DWORD outputId) const
    {
        const KdeOutputState& state = client->state();
        if (outputId != 0) {
            const std::size_t place = outputId - 1;
            if (place < state.outputs.size() && deviceName != nullptr && state.outputs[place].name == deviceName)
                return place;
            return std::nullopt;
        }
        return deviceName != nullptr ? OutputNamed(state, deviceName) : DefaultOutput(state);
    }
};

std::unique_ptr<KwinDisplay> KwinDisplay::connect(AfterStoredChange afterStoredChange, ServiceFailure* why)
{
    std::unique_ptr<OutputDeviceClient> client = OutputDeviceClient::connect(why);
    if (client == nullptr)
        return nullptr;
    auto session = std::make_unique<Session>();
    session->client = std::move(client);
    session->afterStoredChange = std::move(afterStoredChange);
    return std::unique_ptr<KwinDisplay>(new KwinDisplay(std::move(session)));
}

KwinDisplay::KwinDisplay(std::unique_ptr<Session> session)
    : session_(std::move(session))
{
}

KwinDisplay::~KwinDisplay() = default;

BOOL KwinDisplay::enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode)
{
    OutputDeviceClient& client = *session_->client;
    // A listing starts at mode 0 or at the mode in force: the state is read
    // there (or at the first call, wherever it starts), and the rest of the
    // walk lists what that reading told.
    const bool startsAListing = modeNum == 0 || modeNum == ENUM_CURRENT_SETTINGS || !client.hasState();
    if (startsAListing && !client.refresh())
        return 0;
    const std::optional<std::size_t> output = session_->outputFor(deviceName, 0);
    if (!output)
        return 0;
    const KdeOutput& shown = client.state().outputs[*output];
    const OutputModes modes = RecordModesOf(shown);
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

LONG KwinDisplay::change(const DEVMODEA& devMode, DWORD flags)
{
    OutputDeviceClient& client = *session_->client;
    if (!client.refresh())
        return DISP_CHANGE_FAILED;
    const std::string name = DeviceName(devMode);
    const std::optional<std::size_t> output = session_->outputFor(
        name.empty() && devMode.serviceOutputId == 0 ? nullptr : name.c_str(), devMode.serviceOutputId);
    if (!output)
        return DISP_CHANGE_BADMODE;
    const OutputModes modes = RecordModesOf(client.state().outputs[*output]);
    const std::optional<std::size_t> named = ModeNamedBy(devMode, modes);
    if (!named)
        return DISP_CHANGE_BADMODE;
    const std::optional<ModeSetting> plan = PlanModeSet(client.state(), *output, ModePlace(modes.modes[*named]));
    if (!plan)
        return DISP_CHANGE_BADMODE;
    if ((flags & CDS_TEST) != 0)
        return DISP_CHANGE_SUCCESSFUL;
    if (client.apply(*plan) != OutputDeviceClient::Answer::Applied)
        return DISP_CHANGE_FAILED;
    if ((flags & CDS_UPDATEREGISTRY) != 0 && session_->afterStoredChange)
        session_->afterStoredChange();
    return DISP_CHANGE_SUCCESSFUL;
}

ServiceFailure KwinDisplay::failure() const
{
    return session_->client->failure();
}

std::vector<DisplayDevice> KwinDisplay::displays()
{
    OutputDeviceClient& client = *session_->client;
    if (!client.refresh())
        return {};
    const KdeOutputState& state = client.state();
    const std::optional<std::size_t> defaultOutput = DefaultOutput(state);
    std::vector<DisplayDevice> displays;
    for (std::size_t place = 0; place < state.outputs.size(); ++place)
        displays.push_back({.name = state.outputs[place].name,
                            .connected = state.outputs[place].enabled,
                            .isDefault = defaultOutput == place});
    return displays;
}

} // namespace display::kde
