/*
 * Turns a stored mode into the text of a login entry: the mode becomes a command line, each value
 * is encoded for its key, and the text is put together only when both encodings succeed.
 */
#include "platform/display/autostart/AutostartEntry.h"

#include "platform/display/autostart/DesktopEntryValue.h"
#include "platform/display/autostart/RestoreArguments.h"

namespace display::autostart {

std::optional<std::string> AutostartEntryText(const StoredMode& mode, const std::string& program)
{
    if (mode.output.empty())
        return std::nullopt;
    // Exec takes the program as a quoted argument, TryExec as a plain string, so each needs its
    // own encoding.
    const std::optional<std::string> exec = ExecValue(RestoreArguments(mode, program));
    const std::optional<std::string> tryExec = StringValue(program);
    if (!exec || !tryExec)
        return std::nullopt;
    // clang-format off
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Change Resolution display mode\n"
           "Comment=Sets the display mode chosen in Change Resolution again at login\n"
           "TryExec=" + *tryExec + "\n"
           "Exec=" + *exec + "\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
    // clang-format on
}

} // namespace display::autostart
