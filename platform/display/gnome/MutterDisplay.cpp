#include "platform/display/gnome/MutterDisplay.h"

#include "platform/display/gnome/DisplayConfigClient.h"
#include "platform/display/gnome/FreshStateApply.h"
#include "platform/display/gnome/MutterModeRecord.h"
#include "platform/display/gnome/MutterModeSetPlan.h"

#include <optional>

namespace display::gnome {

struct MutterDisplay::Session {
    std::unique_ptr<DisplayConfigClient> client;
    AfterStoredChange afterStoredChange;
    // What the last listing read; empty when the next query must read again.
    std::optional<MutterState> state;
    std::chrono::seconds revertsIn{};
};

std::unique_ptr<MutterDisplay> MutterDisplay::connect(AfterStoredChange afterStoredChange, ServiceFailure* why)
{
    if (why != nullptr)
        *why = ServiceFailure::NoServer;
    std::unique_ptr<DisplayConfigClient> client = DisplayConfigClient::connect();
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
    if (modeNum == 0 || modeNum == ENUM_CURRENT_SETTINGS || !session.state)
        session.state = session.client->currentState();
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

LONG MutterDisplay::change(const DEVMODEA& devMode, DWORD flags)
{
    Session& session = *session_;
    const ApplyMethod method = (flags & CDS_TEST) != 0             ? ApplyMethod::Verify
                               : (flags & CDS_UPDATEREGISTRY) != 0 ? ApplyMethod::Persistent
                                                                   : ApplyMethod::Temporary;
    const LONG result = ApplyOnFreshState([&session] { return session.client->currentState(); },
                                          [&](const MutterState& state) {
                                              const std::optional<ModeRef> mode = ModeNamedBy(devMode, state);
                                              if (!mode)
                                                  return ApplyOutcome::Refused;
                                              const std::optional<MonitorsConfig> config = PlanModeSet(state, *mode);
                                              if (!config)
                                                  return ApplyOutcome::Failed;
                                              return session.client->apply(state.serial, method, *config);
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
    return session_->client->failure();
}

} // namespace display::gnome
