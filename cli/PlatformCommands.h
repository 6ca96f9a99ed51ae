#pragma once

#include "cli/Command.h"

#include <string>
#include <string_view>
#include <vector>

namespace changeres {

using CommandFunction = int (*)(Command& command, const std::vector<std::string>& arguments);

// The command of that name that only this platform has, such as restore where
// the display backend stores modes in an autostart entry of its own; null when
// there is none. Defined, with that command's part of the help (Usage.h), in
// WithRestore.cpp or WithoutRestore.cpp, whichever the platform builds.
CommandFunction PlatformCommand(std::string_view name);

} // namespace changeres
