#pragma once
// Why the display-settings service failed, when the cause lies with the display
// server and not with the mode that was asked for. The service's calls answer
// with their codes alone; a caller that wants to say more asks here afterwards.

#include <chrono>

namespace display {

enum class ServiceFailure {
    None,          // the server answers; a failed call was about the mode
    NoServer,      // no display server could be reached
    NoModeSetting, // the server answers but offers no way of setting modes
    ServerGone,    // the connection to the server broke
    TimedOut,      // the server did not answer within kServerAnswerLimit
    BadAnswer,     // the server answered with something that cannot be read or acted on
};

// How long the service waits for any one answer of the display server. Long
// enough to wait out another client holding the server for a moment; after it,
// the call fails, and RandR takes the server for stalled and stops talking to it.
inline constexpr std::chrono::seconds kServerAnswerLimit{5};

// What kept the process's display backend from serving its last call, None
// when it served. A backend whose connection has broken or stalled does not
// reconnect, so for it this stays; one that reaches its server through a bus
// serves again once the server answers again.
ServiceFailure LastServiceFailure();

} // namespace display
