#pragma once
// A client of GNOME's display configuration service,
// org.gnome.Mutter.DisplayConfig on the session bus, over a bus connection of
// its own. Every call waits for its reply at most kReplyTimeoutMs, so a desktop
// that does not answer makes the call fail, not hang.

#include "platform/display/ServiceFailure.h"
#include "platform/display/gnome/FreshStateApply.h"
#include "platform/display/gnome/MutterState.h"

#include <chrono>

#include <memory>
#include <optional>

namespace display::gnome {

inline constexpr int kReplyTimeoutMs = static_cast<int>(std::chrono::milliseconds(kServerAnswerLimit).count());
// How long connecting waits for the bus to say whether the service is there.
inline constexpr int kProbeTimeoutMs = 1000;

class DisplayConfigClient {
public:
    // Null when there is no session bus to reach (none is ever started, nor the
    // service), the bus lets no connection be made within kReplyTimeoutMs, or
    // the service is not on it. A service that is on the bus but
    // does not answer is still GNOME's display, whose calls then fail.
    static std::unique_ptr<DisplayConfigClient> connect();
    ~DisplayConfigClient();
    DisplayConfigClient(const DisplayConfigClient&) = delete;
    DisplayConfigClient& operator=(const DisplayConfigClient&) = delete;

    // GetCurrentState; empty when the service does not answer or answers with
    // something else (an error, another type: failure() is BadAnswer).
    std::optional<MutterState> currentState();
    // ApplyMonitorsConfig.
    ApplyOutcome apply(std::uint32_t serial, ApplyMethod method, const MonitorsConfig& config);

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
