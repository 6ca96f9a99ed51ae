#pragma once
// The text of the autostart entry that sets a stored mode again at login.

#include "platform/display/autostart/StoredMode.h"

#include <optional>
#include <string>

namespace display::autostart {

// The whole entry that runs RestoreArguments(mode, program) at login, with
// program as its TryExec too, so that a desktop skips the entry once program
// is gone; empty when the output name is empty or cannot be written in an
// entry.
std::optional<std::string> AutostartEntryText(const StoredMode& mode, const std::string& program);

} // namespace display::autostart
