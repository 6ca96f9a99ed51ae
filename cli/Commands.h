#pragma once

#include "cli/Command.h"

#include <string>
#include <vector>

namespace changeres {

// The commands, each given the arguments after its name; each returns the exit status.
int List(Command& command, const std::vector<std::string>& arguments);
int Current(Command& command, const std::vector<std::string>& arguments);
int Set(Command& command, const std::vector<std::string>& arguments);
// The displays: name, whether a monitor is plugged in, the mode in force.
int Displays(Command& command, const std::vector<std::string>& arguments);
// Sets a stored mode again at login; what the autostart entry runs. Built
// only where the display backend stores modes in an autostart entry.
int Restore(Command& command, const std::vector<std::string>& arguments);

} // namespace changeres
