#pragma once
// A change is worked out from a state of the service: the one a listing has
// just read, or one read right before it is applied. The service refuses a
// configuration built on a state that has since changed (a stale serial), and
// then the state is read once more before the change fails.

#include "platform/display/DisplaySettings.h"
#include "platform/display/gnome/MutterState.h"

#include <functional>
#include <optional>

namespace display::gnome {

enum class ApplyOutcome {
    Applied,
    Stale,   // the serial the configuration was built on is no longer the service's
    Refused, // there is no such mode, or the service finds the configuration invalid
    Failed,  // no answer, or an answer that tells nothing of the configuration
};

// Reads the state and applies on it, again on a stale serial; one of the
// DISP_CHANGE_ codes. read is empty when the state cannot be read; it may
// hand back a state it kept the first time.
LONG ApplyOnFreshState(const std::function<std::optional<MutterState>()>& read,
                       const std::function<ApplyOutcome(const MutterState&)>& apply);

} // namespace display::gnome
