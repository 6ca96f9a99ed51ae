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
};

// How long the service waits for any one answer of the display server. Long
// enough to wait out another client holding the server for a moment; after it,
// the server is taken for stalled and the service stops talking to it.
inline constexpr std::chrono::seconds kServerAnswerLimit{5};

// What keeps the process's display backend from serving, None while it serves.
// Once it is not None it stays so: the service does not reconnect.
ServiceFailure LastServiceFailure();

} // namespace display
