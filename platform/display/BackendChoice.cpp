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
        if (why == ServiceFailure::NoServer)
            why = candidateWhy;
    }
    return std::make_unique<NoDisplay>(why);
}

} // namespace display
