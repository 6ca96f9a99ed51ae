#include "cli/Commands.h"

#include "cli/Changeres.h"
#include "cli/Messages.h"
#include "modes/ModeInForce.h"
#include "modes/ModeLabel.h"
#include "platform/display/DisplaySettings.h"

#include <optional>

namespace changeres {

int List(Command& command, const std::vector<std::string>& arguments)
{
    bool plain = false;
    for (const std::string& argument : arguments) {
        if (argument == "--plain")
            plain = true;
        else
            return command.usage("list takes no argument " + quoted(argument));
    }
    if (const std::optional<int> status = command.needDisplay())
        return *status;

    DEVMODEA record{};
    const bool haveCurrent = EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &record) != 0;
    const ModeInForce current(record);

    std::vector<AnsiString> labels;
    std::optional<std::size_t> marked;
    for (DWORD modeNumber = 0;; ++modeNumber) {
        record = {};
        if (!EnumDisplaySettingsA(nullptr, modeNumber, &record))
            break;
        if (haveCurrent && current.matches(record))
            marked = labels.size();
        labels.push_back(FormatModeLabel(record));
    }
    // A walk that a failure of the server ended is not the whole list.
    if (const std::optional<int> status = command.needDisplay())
        return *status;
    // A display always shows some mode, so an empty list means that it did not answer.
    if (labels.empty())
        return command.problem(ChangeresFailed, "cannot read the display's modes");
    for (std::size_t line = 0; line < labels.size(); ++line) {
        if (!plain)
            command.out() << (marked == line ? "* " : "  ");
        command.out() << labels[line] << '\n';
    }
    return command.finish();
}

} // namespace changeres
