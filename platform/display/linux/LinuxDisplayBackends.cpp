#include "platform/display/PlatformDisplayBackends.h"

#include "platform/display/NoDisplay.h"
#include "platform/display/x11/RandrDisplay.h"

namespace display {

std::vector<BackendCandidate> PlatformDisplayBackends()
{
    return {
        {"RandR",
         []() -> std::unique_ptr<DisplayBackend> {
             ServiceFailure why = ServiceFailure::None;
             if (std::unique_ptr<x11::RandrDisplay> randr = x11::RandrDisplay::connect(nullptr, &why))
                 return randr;
             return std::make_unique<NoDisplay>(why);
         }},
    };
}

} // namespace display
