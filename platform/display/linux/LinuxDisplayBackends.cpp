#include "platform/display/PlatformDisplayBackends.h"

#include "platform/display/autostart/ModeStore.h"
#include "platform/display/gnome/GnomeModule.h"
#include "platform/display/linux/BackendModule.h"
#include "platform/display/linux/DesktopSession.h"
#include "platform/display/linux/WaylandCandidates.h"
#include "platform/display/x11/RandrDisplay.h"

namespace display {

namespace {

BackendCandidate randrCandidate()
{
    return {"RandR", [](ServiceFailure* why) -> std::unique_ptr<DisplayBackend> {
                return x11::RandrDisplay::connect(nullptr, why);
            }};
}

wayland::ProbeEntry waylandModule()
{
    return reinterpret_cast<wayland::ProbeEntry>(
        BackendModuleEntry(CHANGE_RESOLUTION_WAYLAND_MODULE, wayland::kProbeEntryName));
}

wayland::LoginStore loginStore()
{
    return {.forget = [] { autostart::ForgetModeForLogin(); }, .store = autostart::StoreModeForLogin};
}

} // namespace

// GNOME's own display configuration first: under its Wayland session RandR
// reaches only XWayland, and under its X11 session GNOME would put its own
// stored mode back over one that RandR set. GNOME stores a committed mode
// itself, so an autostart entry left from RandR is removed then: that needs
// the autostart store alone, not RandR. GNOME is tried only where the session
// says it may be GNOME's: elsewhere neither its module nor the bus is touched.
// KWin next, which keeps its own too; then a wlroots compositor, before RandR,
// which under either reaches only XWayland. Both are tried only where
// WAYLAND_DISPLAY is set, and share one probe of the compositor.
std::vector<BackendCandidate> PlatformDisplayBackends()
{
    std::vector<BackendCandidate> candidates = {
        {"GNOME",
         [](ServiceFailure* why) -> std::unique_ptr<DisplayBackend> {
             if (!MayBeGnomeSession())
                 return nullptr;
             const auto connect = reinterpret_cast<gnome::ConnectEntry>(
                 BackendModuleEntry(CHANGE_RESOLUTION_GNOME_MODULE, gnome::kConnectEntryName));
             if (connect == nullptr)
                 return nullptr;
             return std::unique_ptr<DisplayBackend>(connect([] { autostart::ForgetModeForLogin(); }, why));
         }},
    };
    for (BackendCandidate& candidate : WaylandCandidates(
             {wayland::OutputProtocol::Kwin, wayland::OutputProtocol::Wlroots}, waylandModule, loginStore()))
        candidates.push_back(std::move(candidate));
    candidates.push_back(randrCandidate());
    return candidates;
}

// RandR and wlroots keep their committed mode in the autostart store; GNOME
// and KWin keep their own. wlroots first, for the same reason as above.
std::vector<BackendCandidate> AutostartStoreBackends()
{
    std::vector<BackendCandidate> candidates =
        WaylandCandidates({wayland::OutputProtocol::Wlroots}, waylandModule, loginStore());
    candidates.push_back(randrCandidate());
    return candidates;
}

} // namespace display
