/*
 * Builds the desktop entry that runs the restore command at login, or gives nothing when the
 * output is unnamed or a value cannot be written.
 */
#include "platform/display/x11/AutostartEntry.h"

#include "platform/display/x11/DesktopEntryValue.h"
#include "platform/display/x11/RestoreCommandLine.h"

namespace display::x11 {

std::optional<std::string> AutostartEntryText(const StoredMode& mode, const std::string& program)
{
    if (mode.output.empty())
        return std::nullopt;
    const std::optional<std::string> exec = ExecValue(RestoreCommand(mode, program));
    // Encoded as a plain string, apart from Exec's command line; desktops skip an entry whose
    // TryExec program is not installed.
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

} // namespace display::x11
