/*
 * Prints the modes a display offers and marks the one in force. It reads the current mode first,
 * then walks the numbered modes into a vector, and writes only after the service has been asked
 * whether a failure cut the walk short. The vector's index links the mark to its line in both
 * output forms.
 */
#include "cli/Commands.h"

#include "cli/Changeres.h"
#include "cli/DisplayOptions.h"
#include "cli/Json.h"
#include "cli/Messages.h"
#include "modes/ModeInForce.h"
#include "modes/ModeLabel.h"
#include "platform/display/DisplaySettings.h"

#include <optional>

namespace changeres {

int List(Command& command, const std::vector<std::string>& arguments)
{
    DisplayOptions options;
    std::vector<std::string> rest = arguments;
    if (const std::optional<int> status = TakeDisplayOptions(command, rest, options))
        return *status;
    bool plain = false;
    // What TakeDisplayOptions left over must be "--plain"; even a bare "--" is refused here.
    for (const std::string& argument : rest) {
        if (argument == "--plain")
            plain = true;
        else
            return command.usage("list takes no argument " + quoted(argument));
    }
    if (const std::optional<int> status = command.needDisplay())
        return *status;
    if (const std::optional<int> status = NeedNamedDisplay(command, options))
        return *status;

    DEVMODEA record{};
    const bool haveCurrent = EnumDisplaySettingsA(options.deviceName(), ENUM_CURRENT_SETTINGS, &record) != 0;
    // A display may show no mode; a server that did not answer is waited for once.
    if (!haveCurrent) {
        if (const std::optional<int> status = command.needDisplay())
            return *status;
    }
    // Built before the walk below reuses record. When no current mode was read, it is built from
    // that record all the same, and haveCurrent keeps it from being consulted.
    const ModeInForce current(record);

    std::vector<DEVMODEA> modes;
    // Stays empty when no listed mode matches. An empty optional equals no index, so the
    // comparisons below then mark no line.
    std::optional<std::size_t> marked;
    for (DWORD modeNumber = 0;; ++modeNumber) {
        record = {};
        // A zero return ends the walk, both at the end of the list and on a failure, which is why
        // the server is asked again after the loop.
        if (!EnumDisplaySettingsA(options.deviceName(), modeNumber, &record))
            break;
        // The size before the push is the index this record is about to get. If several records
        // match, the last one is marked.
        if (haveCurrent && current.matches(record))
            marked = modes.size();
        modes.push_back(record);
    }
    // A walk that a failure of the server ended is not the whole list.
    if (const std::optional<int> status = command.needDisplay())
        return *status;
    // A display always shows some mode, so an empty list means that it did not answer.
    if (modes.empty())
        return command.problem(ChangeresFailed, "cannot read the display's modes");
    if (options.json) {
        command.out() << '[';
        for (std::size_t line = 0; line < modes.size(); ++line) {
            std::string mode = ModeJson(modes[line]);
            // Inserts before the closing brace, so an object ending in "frequency": 60} then ends
            // in "frequency": 60, "current": true}.
            mode.insert(mode.size() - 1, std::string(", \"current\": ") + (marked == line ? "true" : "false"));
            command.out() << (line == 0 ? "\n  " : ",\n  ") << mode;
        }
        // The array has at least one entry here, because an empty list has already returned.
        command.out() << "\n]\n";
        return command.finish();
    }
    for (std::size_t line = 0; line < modes.size(); ++line) {
        // Without the two-character mark, a line is exactly the label, as the set command takes
        // it.
        if (!plain)
            command.out() << (marked == line ? "* " : "  ");
        command.out() << FormatModeLabel(modes[line]) << '\n';
    }
    return command.finish();
}

} // namespace changeres
