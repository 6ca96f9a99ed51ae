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
    // The backend, connected; null when it cannot run here (no server that
    // answers, or one without what the backend needs).
    std::function<std::unique_ptr<DisplayBackend>()> connect;
};

// The first candidate that connects; the display with no modes when none does.
// Candidates after the one taken are not tried.
std::unique_ptr<DisplayBackend> ChooseDisplayBackend(const std::vector<BackendCandidate>& candidates);

} // namespace display
