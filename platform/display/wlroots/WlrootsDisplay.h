#pragma once
// The display modes of a wlroots compositor (sway, labwc, Hyprland, river,
// wayfire and the others that speak its output management protocol), read
// and set through that protocol. The default display is the first enabled
// head. A set sends every head: the one set with its new mode, each other
// exactly as it is; CDS_TEST sends it to be tested. These compositors keep no
// output configuration of their own, so a mode set and stored is kept for the
// next login in the autostart store.

#include "platform/display/DisplayBackend.h"
#include "platform/display/autostart/StoredMode.h"

#include <functional>
#include <memory>

namespace display::wayland {
class WaylandConnection;
}

namespace display::wlroots {

// Keeps a mode set with CDS_UPDATEREGISTRY for the next login; false when it
// could not.
using StoreForLogin = std::function<bool(const autostart::StoredMode&)>;

// The backend over connection, whose compositor offers the output management
// protocol (OutputProtocolOf tells Wlroots).
std::unique_ptr<DisplayBackend> WlrootsDisplay(std::unique_ptr<wayland::WaylandConnection> connection,
                                               StoreForLogin storeForLogin);

// The backend on a connection of its own, keeping a stored mode with
// storeForLogin: null when there is no Wayland compositor in
// WAYLAND_DISPLAY, it does not offer the protocol (or is KWin), or it does not
// answer in time; then why, if given, is TimedOut or ServerGone for one that
// did not answer, else NoServer.
std::unique_ptr<DisplayBackend> ConnectWlroots(StoreForLogin storeForLogin, ServiceFailure* why = nullptr);

} // namespace display::wlroots
