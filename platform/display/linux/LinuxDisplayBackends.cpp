#include "platform/display/PlatformDisplayBackends.h"

#include "platform/display/NoDisplay.h"
#include "platform/display/gnome/GnomeModule.h"
#include "platform/display/linux/BackendModule.h"
#include "platform/display/linux/DesktopSession.h"
#include "platform/display/x11/ModeStore.h"
#include "platform/display/x11/RandrDisplay.h"

namespace display {

// GNOME's own display configuration first: under its Wayland session RandR
// reaches only XWayland, and under its X11 session GNOME would put its own
// stored mode back over one that RandR set. GNOME stores a committed mode
// itself, so an autostart entry left from RandR is removed then. GNOME is
// tried only where the session says it may be GNOME's: elsewhere neither its
// module nor the bus is touched.
std::vector<BackendCandidate> PlatformDisplayBackends()
{
    return {
        {"GNOME",
         []() -> std::unique_ptr<DisplayBackend> {
             if (!MayBeGnomeSession())
                 return nullptr;
             const auto connect = reinterpret_cast<gnome::ConnectEntry>(
                 BackendModuleEntry(CHANGE_RESOLUTION_GNOME_MODULE, gnome::kConnectEntryName));
             if (connect == nullptr)
                 return nullptr;
             return std::unique_ptr<DisplayBackend>(connect([] { x11::ForgetModeForLogin(); }));
         }},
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
