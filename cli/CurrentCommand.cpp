#include "cli/Commands.h"

#include "cli/Changeres.h"
#include "cli/Messages.h"
#include "modes/ModeLabel.h"
#include "platform/display/DisplaySettings.h"

namespace changeres {

int Current(Command& command, const std::vector<std::string>& arguments)
{
    if (!arguments.empty())
        return command.usage("current takes no argument " + quoted(arguments.front()));
    if (const std::optional<int> status = command.needDisplay())
        return *status;
    DEVMODEA record{};
    if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &record)) {
        if (const std::optional<int> status = command.needDisplay())
            return *status;
        return command.problem(ChangeresFailed, "cannot read the mode in force");
    }
    command.out() << FormatModeLabel(record) << '\n';
    return command.finish();
}

} // namespace changeres
