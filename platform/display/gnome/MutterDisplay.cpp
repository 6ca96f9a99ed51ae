#include "platform/display/gnome/MutterDisplay.h"

#include "platform/display/gnome/DisplayConfigClient.h"
#include "platform/display/gnome/FreshStateApply.h"
#include "platform/display/gnome/MutterModeRecord.h"
#include "platform/display/gnome/MutterModeSetPlan.h"

#include <optional>
#include <utility>

namespace display::gnome {

struct MutterDisplay::Session {
    std::unique_ptr<DisplayConfigClient> client;
    AfterStoredChange afterStoredChange;
    // What the last listing read; empty when the next query must read again.
    std::optional<MutterState> state;
    std::chrono::seconds revertsIn{};
    // The last call found the state it read unfit for a change.
    bool stateUnusable = false;
    // The last call was a query of the mode in force. A listing asks for that
    // and then walks the modes: the walk takes what that query read, or failed
    // to read, so that a listing asks once and a service that does not answer
    // is waited for once.
    bool afterQueryOfModeInForce = false;
    // The calls since the last listing of the displays were queries of the
    // mode in force, as a listing of the displays makes for each one: they
    // take what it read.
    bool afterDisplays = false;

    // Reads the state into state, without the modes a record cannot tell.
    void read()
    {
        state = client->currentState();
        if (state)
            DropModesTheRecordCannotHold(*state);
    }
};

std::unique_ptr<MutterDisplay> MutterDisplay::connect(AfterStoredChange afterStoredChange, ServiceFailure* why)
{
    std::unique_ptr<DisplayConfigClient> client = DisplayConfigClient::connect(why);
    if (!client)
        return nullptr;
    auto session = std::make_unique<Session>();
    session->client = std::move(client);
    session->afterStoredChange = std::move(afterStoredChange);
    return std::unique_ptr<MutterDisplay>(new MutterDisplay(std::move(session)));
}

MutterDisplay::MutterDisplay(std::unique_ptr<Session> session)
    : session_(std::move(session))
{
}

MutterDisplay::~MutterDisplay() = default;

BOOL MutterDisplay::enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode)
{
    Session& session = *session_;
    session.stateUnusable = false;
    const bool followsQueryOfModeInForce =
        std::exchange(session.afterQueryOfModeInForce, modeNum == ENUM_CURRENT_SETTINGS);
    session.afterDisplays = session.afterDisplays && modeNum == ENUM_CURRENT_SETTINGS;
    if ((modeNum == ENUM_CURRENT_SETTINGS && !session.afterDisplays) ||
        (modeNum != ENUM_CURRENT_SETTINGS && !followsQueryOfModeInForce && (modeNum == 0 || !session.state)))
        session.read();
    if (!session.state)
        return 0;
    const MutterState& state = *session.state;
    const std::optional<std::size_t> monitor =
        deviceName != nullptr ? MonitorNamed(state, deviceName) : DefaultMonitor(state);
    if (!monitor)
        return 0;
    const MutterMonitor& shown = state.monitors[*monitor];
    std::optional<std::size_t> mode;
    if (modeNum == ENUM_CURRENT_SETTINGS)
        mode = ModeInForce(shown);
    else if (modeNum < shown.modes.size())
        mode = modeNum;
    if (!mode)
        return 0;
    DescribeMode(state, {*monitor, *mode}, devMode);
    return 1;
}

std::vector<DisplayDevice> MutterDisplay::displays()
{
    Session& session = *session_;
    session.stateUnusable = false;
    session.afterQueryOfModeInForce = false;
    session.read();
    session.afterDisplays = true;
    if (!session.state)
        return {};
    const std::optional<std::size_t> monitor = DefaultMonitor(*session.state);
    if (!monitor)
        return {};
    // The connector whole, which a record holds only in part.
    return {DisplayDevice{
        .name = session.state->monitors[*monitor].identity.connector, .connected = true, .isDefault = true}};
}

LONG MutterDisplay::change(const DEVMODEA& devMode, DWORD flags)
{
    Session& session = *session_;
    session.stateUnusable = false;
    session.afterQueryOfModeInForce = false;
    session.afterDisplays = false;
    const ApplyMethod method = (flags & CDS_TEST) != 0             ? ApplyMethod::Verify
                               : (flags & CDS_UPDATEREGISTRY) != 0 ? ApplyMethod::Persistent
                                                                   : ApplyMethod::Temporary;
    // The state the listing read comes first: a change follows the walk that
    // found its record, and the service tells by the serial whether that state
    // is still its own. A kept state that cannot carry the change may be out of
    // date, so it is read afresh then too.
    bool kept = false;
    const auto read = [&session, &kept, keptUsed = false]() mutable {
        kept = session.state.has_value() && !keptUsed;
        keptUsed = true;
        if (!kept)
            session.read();
        return session.state;
    };
    const LONG result = ApplyOnFreshState(read, [&](const MutterState& state) {
        const std::optional<ModeRef> mode = ModeNamedBy(devMode, state);
        PlanFailure why = PlanFailure::NotShown;
        const std::optional<MonitorsConfig> config = mode ? PlanModeSet(state, *mode, &why) : std::nullopt;
        if (config)
            return session.client->apply(state.serial, method, *config);
        if (kept)
            return ApplyOutcome::Stale;
        if (!mode || why == PlanFailure::PlacesDoNotFit)
            return ApplyOutcome::Refused;
        session.stateUnusable = true;
        return ApplyOutcome::Failed;
    });
    if (method != ApplyMethod::Verify) {
        session.state.reset();
        session.revertsIn = std::chrono::seconds::zero();
    }
    if (result == DISP_CHANGE_SUCCESSFUL && method == ApplyMethod::Persistent && session.client->shellOnBus())
        session.revertsIn = kShellKeepTime;
    if (result == DISP_CHANGE_SUCCESSFUL && method == ApplyMethod::Persistent && session.afterStoredChange)
        session.afterStoredChange();
    return result;
}

std::chrono::seconds MutterDisplay::revertsUnlessKeptWithin() const
{
    return session_->revertsIn;
}

ServiceFailure MutterDisplay::failure() const
{
    return session_->stateUnusable ? ServiceFailure::BadAnswer : session_->client->failure();
}

} // namespace display::gnome
