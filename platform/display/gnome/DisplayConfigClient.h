#pragma once
// A client of GNOME's display configuration service,
// org.gnome.Mutter.DisplayConfig on the session bus, over a bus connection of
// its own. Every call waits for its reply at most ReplyTimeoutMs(), so a desktop
// that does not answer makes the call fail, not hang.

#include "platform/display/ServerAnswerLimit.h"
#include "platform/display/ServiceFailure.h"
#include "platform/display/gnome/FreshStateApply.h"
#include "platform/display/gnome/MutterState.h"

#include <chrono>

#include <memory>
#include <optional>

namespace display::gnome {

// ServerAnswerLimit(), as GDBus takes it.
inline int ReplyTimeoutMs()
{
    return static_cast<int>(ServerAnswerLimit().count());
}
// How long GNOME Shell's prompt waits before the change is reverted (the
// compositor's own display configuration timeout).
inline constexpr std::chrono::seconds kShellKeepTime{20};
// How long a stored set waits for the bus to say whether GNOME Shell is there.
// Connecting waits ReplyTimeoutMs() for it to say whether the service is: a
// bus that does not answer then ends the choice of a backend.
inline constexpr int kShellProbeTimeoutMs = 1000;

class DisplayConfigClient {
public:
    // Null when there is no session bus to reach (none is ever started, nor the
    // service), the bus lets no connection be made within ReplyTimeoutMs(), or
    // the service is not on it. A service that is on the bus but
    // does not answer is still GNOME's display, whose calls then fail. Then
    // why, if given, is TimedOut for a bus that took the connection but did
    // not answer in time (ServerGone for one that broke off), else NoServer.
    static std::unique_ptr<DisplayConfigClient> connect(ServiceFailure* why = nullptr);
    ~DisplayConfigClient();
    DisplayConfigClient(const DisplayConfigClient&) = delete;
    DisplayConfigClient& operator=(const DisplayConfigClient&) = delete;

    // GetCurrentState; empty when the service does not answer or answers with
    // something else (an error, another type: failure() is BadAnswer).
    std::optional<MutterState> currentState();
    // ApplyMonitorsConfig.
    ApplyOutcome apply(std::uint32_t serial, ApplyMethod method, const MonitorsConfig& config);
    // Whether GNOME Shell is on the bus: it asks its user to keep a change
    // applied persistently, and has the compositor put the previous
    // configuration back unless kept within kShellKeepTime.
    bool shellOnBus();

    // Why the last call got no answer from the service: TimedOut when none
    // came in time, ServerGone when the service or the bus has gone, BadAnswer
    // when GetCurrentState's answer is no state; else None, whatever else the
    // service answered.
    ServiceFailure failure() const { return failure_; }

    struct Bus;

private:
    explicit DisplayConfigClient(std::unique_ptr<Bus> bus);
    std::unique_ptr<Bus> bus_;
    ServiceFailure failure_ = ServiceFailure::None;
};

} // namespace display::gnome
