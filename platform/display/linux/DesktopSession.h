#pragma once
// What the session's environment tells of the desktop, read without a round
// trip to anything, so that a backend that cannot be there costs nothing.

namespace display {

// Whether this may be a GNOME session whose display configuration service is
// on a session bus: the session names GNOME among its desktops
// (XDG_CURRENT_DESKTOP, which GNOME's sessions and those built on its
// compositor set) and names a session bus, or has one in its runtime folder.
bool MayBeGnomeSession();

// Whether a Wayland compositor may be there: WAYLAND_DISPLAY names one.
bool MayBeWaylandSession();

} // namespace display
