// Where the operating system stores a set mode itself, there is nothing to
// restore at login.
#include "cli/PlatformCommands.h"
#include "cli/Usage.h"

namespace changeres {

const std::string_view kPlatformCommandsUsage{};
const std::string_view kPlatformNoSuchModeUsage{};

CommandFunction PlatformCommand(std::string_view)
{
    return nullptr;
}

} // namespace changeres
