#pragma once
// A connection to KWin's output device and output management protocols: its
// outputs and modes read as plain values, and a configuration that sets one
// output's mode applied. Each wait for the compositor ends within
// ServerAnswerLimit().

#include "platform/display/ServiceFailure.h"
#include "platform/display/kde/KdeModeSetPlan.h"
#include "platform/display/kde/KdeOutputState.h"

#include <memory>

namespace display::kde {

class OutputDeviceClient {
public:
    // Null when WAYLAND_DISPLAY is not set (then nothing is tried), when its
    // compositor cannot be reached or does not answer in time, or when it does
    // not offer KWin's output management; then why, if given, is TimedOut or
    // ServerGone for a compositor that did not answer, else NoServer. Costs one
    // connection and one round trip.
    static std::unique_ptr<OutputDeviceClient> connect(ServiceFailure* why = nullptr);
    ~OutputDeviceClient();
    OutputDeviceClient(const OutputDeviceClient&) = delete;
    OutputDeviceClient& operator=(const OutputDeviceClient&) = delete;

    // The outputs as the compositor tells them now, after one round trip (the
    // first binds them, and waits for each one's first account); false when it
    // does not answer, which failure() then tells.
    bool refresh();
    const KdeOutputState& state() const;
    bool hasState() const;

    enum class Answer {
        Applied,
        Failed,   // the compositor refused the configuration
        NoAnswer, // the compositor did not answer in time, or went away
    };
    // Sends a configuration that sets setting's mode alone, built on the state
    // last read, applies it and waits for its answer.
    Answer apply(const ModeSetting& setting);

    ServiceFailure failure() const;

    struct Connection;

private:
    explicit OutputDeviceClient(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

} // namespace display::kde
