#pragma once

#include "platform/display/autostart/StoredMode.h"

#include <string>

namespace display::autostart {

// Keeps the committed mode as a desktop autostart entry that sets it again at
// login, by running the companion program's "restore" command.

// $XDG_CONFIG_HOME/autostart/change-resolution.desktop, else
// ~/.config/autostart/change-resolution.desktop.
std::string AutostartEntryPath();

// Writes the entry atomically, creating the folder if needed, and removes the
// temporary files that stores killed before their rename left there. False,
// with the entry left as it was, when it cannot be written.
bool StoreModeForLogin(const StoredMode& mode);

// Removes the entry, where a desktop that stores the mode itself would have it
// fight its own at login. False when there is an entry that cannot be removed.
bool ForgetModeForLogin();

} // namespace display::autostart
