#include "platform/display/wlroots/WlrootsDisplay.h"

#include "platform/display/autostart/ModeStore.h"
#include "platform/display/wlroots/OutputManagerClient.h"
#include "platform/display/wlroots/WlrModeSetPlan.h"

namespace display::wlroots {

struct WlrootsDisplay::Session {
    std::unique_ptr<OutputManagerClient> client;

    // The head a record or a device name names: the one at the record's own
    // place when it carries one and that head still has the record's name,
    // else the head named so, else the default head.
    std::optional<std::size_t> headFor(const char* deviceName, DWORD outputId) const
    {
        const WlrOutputState& state = client->state();
        if (outputId != 0) {
            const std::size_t place = outputId - 1;
            if (place < state.heads.size() && deviceName != nullptr && state.heads[place].name == deviceName)
                return place;
            return std::nullopt;
        }
        return deviceName != nullptr ? HeadNamed(state, deviceName) : DefaultHead(state);
    }

    // One try of the change: the state read again, the record's mode found in
    // it, the configuration sent.
    LONG tryChange(const DEVMODEA& devMode, bool testOnly, autostart::StoredMode& stored, bool& cancelled)
    {
        cancelled = false;
        if (!client->refresh())
            return DISP_CHANGE_FAILED;
        const std::string name = DeviceName(devMode);
        const std::optional<std::size_t> head =
            headFor(name.empty() && devMode.serviceOutputId == 0 ? nullptr : name.c_str(), devMode.serviceOutputId);
        if (!head)
            return DISP_CHANGE_BADMODE;
        const WlrHead& shown = client->state().heads[*head];
        const OutputModes modes = RecordModesOf(shown);
        const std::optional<std::size_t> named = ModeNamedBy(devMode, modes);
        if (!named)
            return DISP_CHANGE_BADMODE;
        const std::size_t place = ModePlace(modes.modes[*named]);
        const std::optional<std::vector<HeadSetting>> plan = PlanModeSet(client->state(), *head, place);
        if (!plan)
            return DISP_CHANGE_BADMODE;
        const WlrMode& mode = shown.modes[place];
        stored = {shown.name, static_cast<std::uint32_t>(mode.width), static_cast<std::uint32_t>(mode.height),
                  static_cast<std::uint32_t>(mode.milliHz)};
        switch (client->send(*plan, testOnly)) {
        case OutputManagerClient::Answer::Succeeded: return DISP_CHANGE_SUCCESSFUL;
        case OutputManagerClient::Answer::Failed: return DISP_CHANGE_BADMODE;
        case OutputManagerClient::Answer::Cancelled: cancelled = true; return DISP_CHANGE_FAILED;
        case OutputManagerClient::Answer::NoAnswer: break;
        }
        return DISP_CHANGE_FAILED;
    }
};

std::unique_ptr<WlrootsDisplay> WlrootsDisplay::connect(ServiceFailure* why)
{
    std::unique_ptr<OutputManagerClient> client = OutputManagerClient::connect(why);
    if (client == nullptr)
        return nullptr;
    auto session = std::make_unique<Session>();
    session->client = std::move(client);
    return std::unique_ptr<WlrootsDisplay>(new WlrootsDisplay(std::move(session)));
}

WlrootsDisplay::WlrootsDisplay(std::unique_ptr<Session> session)
    : session_(std::move(session))
{
}

WlrootsDisplay::~WlrootsDisplay() = default;

BOOL WlrootsDisplay::enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode)
{
    OutputManagerClient& client = *session_->client;
    // A listing starts at mode 0 or at the mode in force: the state is read
    // there (or at the first call, wherever it starts), and the rest of the
    // walk lists what that reading told.
    const bool startsAListing = modeNum == 0 || modeNum == ENUM_CURRENT_SETTINGS || !client.hasState();
    if (startsAListing && !client.refresh())
        return 0;
    const std::optional<std::size_t> head = session_->headFor(deviceName, 0);
    if (!head)
        return 0;
    const WlrHead& shown = client.state().heads[*head];
    const OutputModes modes = RecordModesOf(shown);
    std::optional<std::size_t> place;
    if (modeNum == ENUM_CURRENT_SETTINGS)
        place = modes.inForce;
    else if (modeNum < modes.modes.size())
        place = modeNum;
    if (!place)
        return 0;
    DescribeMode(modes.modes[*place], shown.name, HeadId(*head), modes.bitsPerPixel, devMode);
    return 1;
}

LONG WlrootsDisplay::change(const DEVMODEA& devMode, DWORD flags)
{
    const bool testOnly = (flags & CDS_TEST) != 0;
    autostart::StoredMode stored;
    bool cancelled = false;
    LONG result = session_->tryChange(devMode, testOnly, stored, cancelled);
    // Cancelled: the compositor's state changed while the configuration was on
    // its way; it is read again and the change tried once more.
    if (cancelled)
        result = session_->tryChange(devMode, testOnly, stored, cancelled);
    if (result != DISP_CHANGE_SUCCESSFUL || testOnly)
        return result;
    if ((flags & CDS_UPDATEREGISTRY) != 0 && !autostart::StoreModeForLogin(stored))
        return DISP_CHANGE_NOTUPDATED;
    return DISP_CHANGE_SUCCESSFUL;
}

ServiceFailure WlrootsDisplay::failure() const
{
    return session_->client->failure();
}

std::vector<DisplayDevice> WlrootsDisplay::displays()
{
    OutputManagerClient& client = *session_->client;
    if (!client.refresh())
        return {};
    const WlrOutputState& state = client.state();
    const std::optional<std::size_t> defaultHead = DefaultHead(state);
    std::vector<DisplayDevice> displays;
    for (std::size_t place = 0; place < state.heads.size(); ++place)
        displays.push_back({.name = state.heads[place].name,
                            .connected = state.heads[place].enabled,
                            .isDefault = defaultHead == place});
    return displays;
}

} // namespace display::wlroots
