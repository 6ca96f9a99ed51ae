#pragma once
// The candidates of the Wayland backends, which share one probe of the
// compositor: the first of them tried connects and reads the registry, and
// each takes its backend from what that told, so that a compositor that does
// not answer is waited for once, not once per backend.

#include "platform/display/BackendChoice.h"
#include "platform/display/wayland/WaylandModule.h"

#include <vector>

namespace display {

// One candidate per protocol, in that order, named after its backend
// ("KWin", "wlroots"). None of them costs anything where WAYLAND_DISPLAY is
// unset (MayBeWaylandSession()): then loadProbe is not called, and no socket
// is opened. loadProbe gives the module's entry, null when it cannot be
// loaded.
std::vector<BackendCandidate> WaylandCandidates(const std::vector<wayland::OutputProtocol>& protocols,
                                                wayland::ProbeEntry (*loadProbe)(), wayland::LoginStore loginStore);

} // namespace display
