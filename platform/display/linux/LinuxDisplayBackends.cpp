#include "platform/display/PlatformDisplayBackends.h"

#include "platform/display/autostart/ModeStore.h"
#include "platform/display/gnome/MutterDisplay.h"
#include "platform/display/x11/RandrDisplay.h"

namespace display {

namespace {

BackendCandidate randrCandidate()
{
    return {"RandR", [](ServiceFailure* why) -> std::unique_ptr<DisplayBackend> {
                return x11::RandrDisplay::connect(nullptr, why);
            }};
}

} // namespace

// GNOME's own display configuration first: under its Wayland session RandR
// reaches only XWayland, and under its X11 session GNOME would put its own
// stored mode back over one that RandR set. GNOME stores a committed mode
// itself, so an autostart entry left from RandR is removed then: that needs
// the autostart store alone, not RandR.
std::vector<BackendCandidate> PlatformDisplayBackends()
{
    return {
        {"GNOME",
         [](ServiceFailure* why) -> std::unique_ptr<DisplayBackend> {
             return gnome::MutterDisplay::connect([] { autostart::ForgetModeForLogin(); }, why);
         }},
        randrCandidate(),
    };
}

// RandR keeps its committed mode in the autostart store; GNOME keeps its own.
std::vector<BackendCandidate> AutostartStoreBackends()
{
    return {randrCandidate()};
}

} // namespace display
