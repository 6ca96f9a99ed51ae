#include "platform/display/BackendChoice.h"

#include "platform/display/NoDisplay.h"

namespace display {

std::unique_ptr<DisplayBackend> ChooseDisplayBackend(const std::vector<BackendCandidate>& candidates)
{
    ServiceFailure why = ServiceFailure::NoServer;
    for (const BackendCandidate& candidate : candidates) {
        std::unique_ptr<DisplayBackend> backend = candidate.connect();
        if (!backend)
            continue;
        if (backend->failure() == ServiceFailure::None)
            return backend;
        if (why == ServiceFailure::NoServer)
            why = backend->failure();
    }
    return std::make_unique<NoDisplay>(why);
}

} // namespace display
