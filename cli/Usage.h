#pragma once

#include <string>
#include <string_view>

namespace changeres {

// What "changeres --help" prints: the commands of every platform, with this
// platform's own among them.
std::string UsageText();

// This platform's part of the help, defined with its own commands
// (PlatformCommands.h): their lines in the list of commands, and what they add
// to the meaning of exit status 4. Both empty where there are none.
extern const std::string_view kPlatformCommandsUsage;
extern const std::string_view kPlatformNoSuchModeUsage;

} // namespace changeres
