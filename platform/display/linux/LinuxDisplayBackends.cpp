#include "platform/display/PlatformDisplayBackends.h"

#include "platform/display/x11/RandrDisplay.h"

namespace display {

std::vector<BackendCandidate> PlatformDisplayBackends()
{
    return {
        {"RandR", [] { return x11::RandrDisplay::connect(); }},
    };
}

} // namespace display
