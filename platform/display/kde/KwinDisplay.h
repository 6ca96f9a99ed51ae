#pragma once
// The display modes of KWin, Plasma's Wayland compositor, read and set through
// its output device and output management protocols. The default display is
// the output KWin names primary, else the first enabled one. A set applies a
// configuration that names that output's mode alone, so every other output,
// and this one's place, scale and transform, stay as they are. CDS_TEST checks,
// without changing anything, that the output is there and enabled and lists
// the mode: the protocols have no test that applies nothing. Plasma keeps an
// output configuration itself, so a stored mode writes no autostart entry.

#include "platform/display/DisplayBackend.h"

#include <functional>
#include <memory>

namespace display::wayland {
class WaylandConnection;
}

namespace display::kde {

// Run after a change applied with CDS_UPDATEREGISTRY.
using AfterStoredChange = std::function<void()>;

// The backend over connection, whose compositor offers KWin's output
// management (OutputProtocolOf tells Kwin).
std::unique_ptr<DisplayBackend> KwinDisplay(std::unique_ptr<wayland::WaylandConnection> connection,
                                            AfterStoredChange afterStoredChange);

// The backend on a connection of its own: null when there is no Wayland
// compositor in WAYLAND_DISPLAY, it does not offer KWin's output management,
// or it does not answer in time; then why, if given, is TimedOut or
// ServerGone for one that did not answer, else NoServer.
std::unique_ptr<DisplayBackend> ConnectKwin(AfterStoredChange afterStoredChange = {}, ServiceFailure* why = nullptr);

} // namespace display::kde
