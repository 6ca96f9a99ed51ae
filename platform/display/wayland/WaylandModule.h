#pragma once
// The Wayland backends (KWin's, wlroots') as the programs load them: a module
// of their own, so that libwayland-client is mapped only in a process that
// finds WAYLAND_DISPLAY set. The module holds one entry, looked up by this
// name, of this type: it connects and reads the registry once, and each
// backend's candidate takes its backend from that one probe.

#include "platform/display/DisplayBackend.h"
#include "platform/display/ServiceFailure.h"
#include "platform/display/autostart/StoredMode.h"
#include "platform/display/wayland/OutputProtocol.h"

#include <functional>

namespace display::wayland {

// What a backend does after a change applied with CDS_UPDATEREGISTRY: KWin,
// which keeps its own configuration, forgets an autostart entry left from
// RandR; wlroots, whose compositors keep none, stores the mode (false when it
// could not).
struct LoginStore {
    std::function<void()> forget;
    std::function<bool(const autostart::StoredMode&)> store;
};

// The compositor of WAYLAND_DISPLAY, connected, its registry read.
class ProbedCompositor {
public:
    virtual ~ProbedCompositor() = default;
    virtual OutputProtocol protocol() const = 0;
    // The backend over the connection when the compositor offers protocol,
    // with the ownership passed to the caller; once only. Null otherwise.
    virtual DisplayBackend* take(OutputProtocol protocol, const LoginStore& loginStore) = 0;
};

// Null when WAYLAND_DISPLAY is not set, its compositor cannot be reached, or
// it does not answer the registry's round trip in time; then why, if given,
// is TimedOut or ServerGone for one that did not answer, else NoServer.
using ProbeEntry = ProbedCompositor* (*)(ServiceFailure* why);
inline constexpr char kProbeEntryName[] = "change_resolution_probe_wayland";

} // namespace display::wayland
