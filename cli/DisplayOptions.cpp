/*
 * Separates the shared display and JSON options from a command's own arguments, then checks a
 * named display against the service's list. The first step works on the command line alone; the
 * second asks the service, so callers run needDisplay() between the two.
 */
#include "cli/DisplayOptions.h"

#include "cli/Changeres.h"
#include "cli/Messages.h"
#include "platform/display/DisplayBackend.h"

#include <algorithm>
#include <string_view>

namespace changeres {

// The arguments are replaced only on success, while options may be partly filled when a usage
// error is returned. For example, {"--json", "--display", "HDMI-1", "--plain"} leaves {"--plain"},
// with json true and display "HDMI-1".
std::optional<int> TakeDisplayOptions(Command& command, std::vector<std::string>& arguments, DisplayOptions& options,
                                      DisplayOptionsAllowed allowed)
{
    constexpr std::string_view kDisplayWithValue = "--display=";
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            rest.insert(rest.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
            break;
        }
        std::optional<std::string> display;
        // An option that the command does not allow fails these tests and lands in rest, where the
        // command refuses it as its own unknown argument.
        if (allowed.display && argument == "--display") {
            if (i + 1 == arguments.size())
                return command.usage("--display needs the name of a display, as \"changeres displays\" lists it");
            // The next argument is the value whatever it looks like, even "--json" or "--"; the
            // increment keeps the loop from reading it again as an option.
            display = arguments[++i];
        } else if (allowed.display && argument.starts_with(kDisplayWithValue)) {
            display = argument.substr(kDisplayWithValue.size());
        } else if (allowed.json && argument == "--json") {
            options.json = true;
            continue;
        } else {
            rest.push_back(argument);
            continue;
        }
        // Both spellings arrive here, so mixing "--display A" with "--display=B" is refused too,
        // as is naming the same display twice.
        if (options.display)
            return command.usage("--display is given twice");
        if (display->empty())
            return command.usage("the display's name is empty");
        options.display = std::move(display);
    }
    arguments = std::move(rest);
    return std::nullopt;
}

std::optional<int> NeedNamedDisplay(Command& command, const DisplayOptions& options)
{
    if (!options.display)
        return std::nullopt;
    const std::vector<display::DisplayDevice> displays = display::ListDisplays();
    // An empty list is ambiguous. If the server failed, its status is returned; otherwise the
    // search below finds nothing and the name is reported as unknown.
    if (displays.empty()) {
        if (const std::optional<int> status = command.needDisplay())
            return status;
    }
    if (std::any_of(displays.begin(), displays.end(),
                    [&options](const display::DisplayDevice& device) { return device.name == *options.display; }))
        return std::nullopt;
    // Only a display the service lists: where it lists the default display
    // alone, a change goes to the default display, whatever the name.
    return command.problem(ChangeresUsage,
                           "no display is named " + quoted(*options.display) + "; \"changeres displays\" lists them");
}

} // namespace changeres
