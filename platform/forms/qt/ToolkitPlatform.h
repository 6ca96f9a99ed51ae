#pragma once
// Whether the toolkit will find a platform to show windows on (an X server, a
// Wayland compositor, or a platform that needs no server), judged before the
// toolkit starts: the toolkit ends the process when it finds none.

#include <functional>

namespace forms::qt {

// The environment variables by which the toolkit picks its platform; null
// for a variable that is not set.
struct PlatformEnvironment {
    const char* platform = nullptr;        // QT_QPA_PLATFORM
    const char* display = nullptr;         // DISPLAY
    const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
    const char* waylandSocket = nullptr;   // WAYLAND_SOCKET
    const char* sessionType = nullptr;     // XDG_SESSION_TYPE
};

// Whether one of the platforms the toolkit would try, in its order, can show
// a window: an X server must answer xServerAnswers(display); a named Wayland
// compositor, and any platform that needs no server, are left to the toolkit.
bool CanShowWindows(const PlatformEnvironment& environment,
                    const std::function<bool(const char* display)>& xServerAnswers);

// The same for this process's environment, connecting to the X server to see.
bool CanShowWindows();

// Whether the X server that display names accepts a connection.
bool XServerAnswers(const char* display);

} // namespace forms::qt
