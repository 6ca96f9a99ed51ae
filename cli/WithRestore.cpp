// Where the display backend keeps a set mode in the autostart store, its entry
// runs "changeres restore" at login.
#include "cli/Commands.h"
#include "cli/PlatformCommands.h"
#include "cli/Usage.h"

namespace changeres {

const std::string_view kPlatformCommandsUsage =
    "  restore --output NAME --mode WIDTHxHEIGHT --refresh HZ.MMM\n"
    "                      sets the mode of that size and exact rate on that output\n"
    "                      again, without storing it; the autostart entry runs this\n";

const std::string_view kPlatformNoSuchModeUsage = "; for restore: the output no longer offers that mode";

CommandFunction PlatformCommand(std::string_view name)
{
    return name == "restore" ? &Restore : nullptr;
}

} // namespace changeres
