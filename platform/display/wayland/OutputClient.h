#pragma once
// The part of a Wayland backend that speaks one compositor's output protocol:
// it reads the outputs as plain values and sends a configuration that sets one
// output's mode. WaylandDisplay does the rest.

#include "platform/display/ServiceFailure.h"
#include "platform/display/wayland/WaylandOutputState.h"

#include <cstddef>

namespace display::wayland {

class OutputClient {
public:
    virtual ~OutputClient() = default;

    // The backend's name (DisplayBackend::name()).
    virtual const char* name() const = 0;

    // The outputs as the compositor tells them now, after one round trip;
    // false when it does not answer, which failure() then tells.
    virtual bool refresh() = 0;
    // Whether a refresh() has read the outputs yet; until then state() holds none.
    virtual bool hasState() const = 0;
    virtual const WaylandOutputState& state() const = 0;

    enum class Answer {
        Succeeded,
        Refused,   // the compositor refused the mode
        Failed,    // the compositor refused the configuration, and tells not why
        Cancelled, // the compositor's state changed before it was done
        NoAnswer,  // the compositor did not answer in time, or went away
    };
    // Sets mode of output (CanSetMode holds for them), on the state last read,
    // and waits for the answer; testOnly tests it as far as the protocol can,
    // changing nothing.
    virtual Answer set(std::size_t output, std::size_t mode, bool testOnly) = 0;

    virtual ServiceFailure failure() const = 0;
};

} // namespace display::wayland
