#pragma once
// How the process's display backend is chosen: the candidates are tried in
// order, and the first that can run here is taken.

#include "platform/display/DisplayBackend.h"

#include <functional>
#include <memory>
#include <vector>

namespace display {

struct BackendCandidate {
    const char* name;
    // The backend, connected; null when it cannot run here, as a backend's
    // own connect() answers, with *why set to the reason when it can tell one
    // (a server without what the backend needs, one that did not answer in
    // time) and left at NoServer otherwise.
    std::function<std::unique_ptr<DisplayBackend>(ServiceFailure* why)> connect;
};

// The first candidate that connects and serves; when none does, the display
// with no modes, with the first reason a candidate gave (else NoServer).
// Candidates after the one taken are not tried, nor those after one whose
// server is there but did not answer in time or went away (TimedOut,
// ServerGone): the choice ends there with that failure. One that cannot run
// here for any other reason passes to the next.
std::unique_ptr<DisplayBackend> ChooseDisplayBackend(const std::vector<BackendCandidate>& candidates);

} // namespace display
