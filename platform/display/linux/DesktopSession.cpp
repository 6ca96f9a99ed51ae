/*
 * Judges from environment variables, and at most one file check, whether a GNOME or Wayland
 * backend is worth trying; nothing here connects, so a yes is only a hint.
 */
#include "platform/display/linux/DesktopSession.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace display {

namespace {

// XDG_CURRENT_DESKTOP is a list joined by ':', such as "ubuntu:GNOME".
bool desktopNamed(std::string_view desktops, std::string_view name)
{
    while (!desktops.empty()) {
        const std::size_t end = desktops.find(':');
        // Whole entries are compared, so "ubuntu:GNOME" matches on its second pass, while
        // "GNOME-Classic" alone does not.
        if (desktops.substr(0, end) == name)
            return true;
        if (end == std::string_view::npos)
            break;
        desktops.remove_prefix(end + 1);
    }
    return false;
}

bool mayHaveSessionBus()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && *address != '\0')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute runtime folder counts, and F_OK asks whether the path exists, not whether a
    // bus answers on it.
    return runtime != nullptr && runtime[0] == '/' && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

} // namespace

bool MayBeGnomeSession()
{
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    return desktops != nullptr && desktopNamed(desktops, "GNOME") && mayHaveSessionBus();
}

bool MayBeWaylandSession()
{
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    return socket != nullptr && *socket != '\0';
}

} // namespace display
