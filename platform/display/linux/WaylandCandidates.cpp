/*
 * Builds one backend candidate per protocol, whose callbacks all hold the same probe, filled on
 * first use. The first callback to run loads the module and probes the compositor; later ones
 * reuse that result, be it success or failure. Each then asks the probed compositor for the
 * backend of its own protocol.
 */
#include "platform/display/linux/WaylandCandidates.h"

#include "platform/display/linux/DesktopSession.h"

#include <memory>

namespace display {

namespace {

struct SharedProbe {
    wayland::ProbeEntry (*loadProbe)() = nullptr;
    wayland::LoginStore loginStore;
    bool tried = false;
    std::unique_ptr<wayland::ProbedCompositor> compositor;
    // Stays NoServer when no probe runs, as when WAYLAND_DISPLAY is unset or the module does not
    // load.
    ServiceFailure why = ServiceFailure::NoServer;

    wayland::ProbedCompositor* compositorHere()
    {
        if (!tried) {
            // Marks the attempt, not its success, so that the next candidate does not repeat a
            // failed probe.
            tried = true;
            if (MayBeWaylandSession())
                if (const wayland::ProbeEntry probe = loadProbe())
                    compositor.reset(probe(&why));
        }
        return compositor.get();
    }
};

const char* backendName(wayland::OutputProtocol protocol)
{
    return protocol == wayland::OutputProtocol::Kwin ? "KWin" : "wlroots";
}

} // namespace

std::vector<BackendCandidate> WaylandCandidates(const std::vector<wayland::OutputProtocol>& protocols,
                                                wayland::ProbeEntry (*loadProbe)(), wayland::LoginStore loginStore)
{
    // Shared ownership keeps the probe alive for the callbacks, which run after this function has
    // returned.
    auto shared = std::make_shared<SharedProbe>();
    shared->loadProbe = loadProbe;
    shared->loginStore = std::move(loginStore);
    std::vector<BackendCandidate> candidates;
    for (const wayland::OutputProtocol protocol : protocols)
        candidates.push_back(
            {backendName(protocol), [shared, protocol](ServiceFailure* why) -> std::unique_ptr<DisplayBackend> {
                 wayland::ProbedCompositor* compositor = shared->compositorHere();
                 // Each candidate passes on why the probe failed; the chooser
                 // keeps the first.
                 if (why != nullptr)
                     *why = compositor == nullptr ? shared->why : ServiceFailure::NoServer;
                 if (compositor == nullptr)
                     return nullptr;
                 return std::unique_ptr<DisplayBackend>(compositor->take(protocol, shared->loginStore));
             }});
    return candidates;
}

} // namespace display
