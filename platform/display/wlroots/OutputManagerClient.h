#pragma once
// A connection to a wlroots compositor's output management: its heads and
// modes read as plain values, and a configuration of every head tested or
// applied. Each wait for the compositor ends within ServerAnswerLimit().

#include "platform/display/ServiceFailure.h"
#include "platform/display/wlroots/WlrModeSetPlan.h"
#include "platform/display/wlroots/WlrOutputState.h"

#include <memory>
#include <vector>

namespace display::wlroots {

class OutputManagerClient {
public:
    // Null when WAYLAND_DISPLAY is not set (then nothing is tried), when its
    // compositor cannot be reached or does not answer in time, when it does
    // not offer the output management protocol, or when it is KWin, whose own
    // protocols set its outputs; then why, if given, is TimedOut or
    // ServerGone for a compositor that did not answer, else NoServer.
    static std::unique_ptr<OutputManagerClient> connect(ServiceFailure* why = nullptr);
    ~OutputManagerClient();
    OutputManagerClient(const OutputManagerClient&) = delete;
    OutputManagerClient& operator=(const OutputManagerClient&) = delete;

    // The heads as the compositor tells them now, after one round trip (the
    // first also waits for the manager's first account of them); false when
    // it does not answer, which failure() then tells. Until the first, state()
    // holds no heads.
    bool refresh();
    const WlrOutputState& state() const;
    // Whether a refresh() has read the heads yet.
    bool hasState() const;

    enum class Answer {
        Succeeded,
        Failed,    // the compositor refused the configuration
        Cancelled, // the compositor's state changed before it was done
        NoAnswer,  // the compositor did not answer in time, or went away
    };
    // Sends the configuration, built on the state last read, and waits for
    // its answer; testOnly tests it without applying.
    Answer send(const std::vector<HeadSetting>& settings, bool testOnly);

    ServiceFailure failure() const;

    struct Connection;

private:
    explicit OutputManagerClient(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

} // namespace display::wlroots
