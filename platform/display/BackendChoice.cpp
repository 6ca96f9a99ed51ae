#include "platform/display/BackendChoice.h"

#include "platform/display/NoDisplay.h"

namespace display {

std::unique_ptr<DisplayBackend> ChooseDisplayBackend(const std::vector<BackendCandidate>& candidates)
{
    ServiceFailure why = ServiceFailure::NoServer;
    for (const BackendCandidate& candidate : candidates) {
        ServiceFailure candidateWhy = ServiceFailure::NoServer;
        if (std::unique_ptr<DisplayBackend> backend = candidate.connect(&candidateWhy))
            return backend;
        // A server that is there but stalls or breaks off is the session's:
        // a later candidate would reach only what stands beside it (Xwayland
        // under a compositor) and report that as the display.
        if (candidateWhy == ServiceFailure::TimedOut || candidateWhy == ServiceFailure::ServerGone)
            return std::make_unique<NoDisplay>(candidateWhy);
        if (why == ServiceFailure::NoServer)
            why = candidateWhy;
    }
    return std::make_unique<NoDisplay>(why);
}

} // namespace display
