/*
 * Prints the mode in force on one display, as a label or as a JSON object. The command line is
 * checked in full before the display service is asked, so a usage error is reported even where no
 * display server runs.
 */
#include "cli/Commands.h"

#include "cli/Changeres.h"
#include "cli/DisplayOptions.h"
#include "cli/Json.h"
#include "cli/Messages.h"
#include "modes/ModeLabel.h"
#include "platform/display/DisplaySettings.h"

namespace changeres {

int Current(Command& command, const std::vector<std::string>& arguments)
{
    DisplayOptions options;
    std::vector<std::string> rest = arguments;
    if (const std::optional<int> status = TakeDisplayOptions(command, rest, options))
        return *status;
    if (!rest.empty())
        return command.usage("current takes no argument " + quoted(rest.front()));
    if (const std::optional<int> status = command.needDisplay())
        return *status;
    // Comes after the check of the server, so that a missing server is not reported as a wrong
    // display name.
    if (const std::optional<int> status = NeedNamedDisplay(command, options))
        return *status;
    DEVMODEA record{};
    if (!EnumDisplaySettingsA(options.deviceName(), ENUM_CURRENT_SETTINGS, &record)) {
        // The read can fail because the server failed or for a reason of the display's own. The
        // server is asked about first, since it has more exact statuses than ChangeresFailed.
        if (const std::optional<int> status = command.needDisplay())
            return *status;
        return command.problem(ChangeresFailed, "cannot read the mode in force");
    }
    if (options.json)
        command.out() << ModeJson(record) << '\n';
    else
        command.out() << FormatModeLabel(record) << '\n';
    return command.finish();
}

} // namespace changeres
