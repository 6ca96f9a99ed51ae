/*
 * Lists the displays with their connection, default mark and mode in force, as aligned text or as
 * a JSON array. The devices are read first, then each is paired with its mode, and one of two
 * printers writes the finished list. Printing starts only after the reading is over, so an early
 * return leaves no partial output.
 */
#include "cli/Commands.h"

#include "cli/DisplayOptions.h"
#include "cli/Json.h"
#include "cli/Messages.h"
#include "modes/ModeLabel.h"
#include "platform/display/DisplayBackend.h"

#include <algorithm>
#include <optional>

namespace changeres {

namespace {

struct ListedDisplay {
    display::DisplayDevice device;
    std::optional<DEVMODEA> modeInForce; // empty when the display is off
};

// Two passes: the first escapes the names and finds the widest, the second pads to that width.
// With "HDMI-1" (6) and "DP-1" (4), the second name gets two blanks.
void printPlain(std::ostream& out, const std::vector<ListedDisplay>& displays)
{
    // The display server names the displays: a name is shown escaped, as
    // messages show labels, so that it cannot act on the terminal.
    std::vector<std::string> names;
    // Measured on the escaped names, because an escape such as \x1B takes four characters for one
    // byte. As the maximum over the same names, it keeps the subtraction below from going under
    // zero.
    std::size_t nameWidth = 0;
    for (const ListedDisplay& listed : displays)
        nameWidth = std::max(nameWidth, names.emplace_back(escaped(listed.device.name)).size());
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const ListedDisplay& listed = displays[i];
        const display::DisplayDevice& device = listed.device;
        // Both connection texts are 14 characters long, which keeps the mode column straight.
        out << (device.isDefault ? "* " : "  ") << names[i] << std::string(nameWidth - names[i].size(), ' ')
            << (device.connected ? "  connected   " : "  disconnected") << "  "
            << (listed.modeInForce ? FormatModeLabel(*listed.modeInForce) : AnsiString("off")) << '\n';
    }
}

void printJson(std::ostream& out, const std::vector<ListedDisplay>& displays)
{
    out << '[';
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const ListedDisplay& listed = displays[i];
        // The separator goes before an entry rather than after it, so no comma follows the last
        // one, which JSON would not allow.
        out << (i == 0 ? "\n  " : ",\n  ") << "{\"name\": " << JsonString(listed.device.name)
            << ", \"connected\": " << (listed.device.connected ? "true" : "false")
            << ", \"default\": " << (listed.device.isDefault ? "true" : "false")
            << ", \"mode\": " << (listed.modeInForce ? ModeJson(*listed.modeInForce) : "null") << '}';
    }
    // With no displays, the opening bracket is closed at once and the output is the valid array
    // "[]".
    out << (displays.empty() ? "]\n" : "\n]\n");
}

} // namespace

int Displays(Command& command, const std::vector<std::string>& arguments)
{
    DisplayOptions options;
    std::vector<std::string> rest = arguments;
    // With display not allowed, "--display" stays in rest and is refused just below as an argument
    // this command does not take.
    if (const std::optional<int> status = TakeDisplayOptions(command, rest, options, {.display = false}))
        return *status;
    if (!rest.empty())
        return command.usage("displays takes no argument " + quoted(rest.front()));
    if (const std::optional<int> status = command.needDisplay())
        return *status;

    std::vector<display::DisplayDevice> devices = display::ListDisplays();
    // No display at all may be the answer; one that could not be read is not.
    if (devices.empty()) {
        if (const std::optional<int> status = command.needDisplay())
            return *status;
    }
    std::vector<ListedDisplay> displays;
    for (display::DisplayDevice& device : devices) {
        DEVMODEA record{};
        // The name has to be used before the next line moves device into the list, which leaves
        // the string in an unspecified state.
        const bool on = EnumDisplaySettingsA(device.name.c_str(), ENUM_CURRENT_SETTINGS, &record) != 0;
        displays.push_back({std::move(device), on ? std::optional<DEVMODEA>(record) : std::nullopt});
    }
    if (options.json)
        printJson(command.out(), displays);
    else
        printPlain(command.out(), displays);
    return command.finish();
}

} // namespace changeres
