#include "platform/display/BackendChoice.h"

#include "platform/display/NoDisplay.h"

namespace display {

std::unique_ptr<DisplayBackend> ChooseDisplayBackend(const std::vector<BackendCandidate>& candidates)
{
    for (const BackendCandidate& candidate : candidates)
        if (std::unique_ptr<DisplayBackend> backend = candidate.connect())
            return backend;
    return std::make_unique<NoDisplay>();
}

} // namespace display
