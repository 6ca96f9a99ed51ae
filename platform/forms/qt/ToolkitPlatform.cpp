#include "platform/forms/qt/ToolkitPlatform.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace forms::qt {

namespace {

bool isSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

bool canShowWindowsOn(std::string_view platform, const PlatformEnvironment& environment,
                      const std::function<bool(const char*)>& xServerAnswers)
{
    // A platform's options follow its name after a colon, as in "xcb:nograb".
    const std::string_view name = platform.substr(0, platform.find(':'));
    if (name == "xcb")
        return isSet(environment.display) && xServerAnswers(environment.display);
    if (name.starts_with("wayland"))
        return isSet(environment.waylandDisplay) || isSet(environment.waylandSocket);
    return true;
}

} // namespace

bool CanShowWindows(const PlatformEnvironment& environment,
                    const std::function<bool(const char* display)>& xServerAnswers)
{
    // The toolkit tries the platforms that QT_QPA_PLATFORM lists, separated by
    // semicolons; without it, Wayland when a Wayland session or compositor is
    // named, then X.
    std::string_view platforms = isSet(environment.platform) ? environment.platform : "";
    if (platforms.empty()) {
        const bool wayland = isSet(environment.waylandDisplay) || isSet(environment.waylandSocket) ||
                             (environment.sessionType != nullptr && std::string_view(environment.sessionType) == "wayland");
        platforms = wayland ? "wayland;xcb" : "xcb";
    }
    while (true) {
        const std::size_t end = platforms.find(';');
        if (canShowWindowsOn(platforms.substr(0, end), environment, xServerAnswers))
            return true;
        if (end == std::string_view::npos)
            return false;
        platforms.remove_prefix(end + 1);
    }
}

bool CanShowWindows()
{
    const PlatformEnvironment environment{
        .platform = std::getenv("QT_QPA_PLATFORM"),
        .display = std::getenv("DISPLAY"),
        .waylandDisplay = std::getenv("WAYLAND_DISPLAY"),
        .waylandSocket = std::getenv("WAYLAND_SOCKET"),
        .sessionType = std::getenv("XDG_SESSION_TYPE"),
    };
    return CanShowWindows(environment, XServerAnswers);
}

bool XServerAnswers(const char* display)
{
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool answered = xcb_connection_has_error(connection) == 0;
    // A connection that failed is still an object to free.
    xcb_disconnect(connection);
    return answered;
}

} // namespace forms::qt
