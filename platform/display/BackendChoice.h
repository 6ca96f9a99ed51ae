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
    // The backend, connected. When it cannot run here: null, or a backend
    // whose failure() tells why (a server without what the backend needs, one
    // that did not answer in time).
    std::function<std::unique_ptr<DisplayBackend>()> connect;
};

// The first candidate that connects and serves; when none does, the display
// with no modes, with the first reason a candidate gave (else NoServer).
// Candidates after the one taken are not tried.
std::unique_ptr<DisplayBackend> ChooseDisplayBackend(const std::vector<BackendCandidate>& candidates);

} // namespace display
