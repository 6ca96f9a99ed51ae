/*
 * Offers the Win32 service as this platform's sole backend candidate; its lambda connects only
 * when called.
 */
#include "platform/display/PlatformDisplayBackends.h"

#include "platform/display/win32/Win32Display.h"

namespace display {

std::vector<BackendCandidate> PlatformDisplayBackends()
{
    return {
        {"Win32", [](ServiceFailure* why) { return win32::Win32Display::connect(why); }},
    };
}

} // namespace display
