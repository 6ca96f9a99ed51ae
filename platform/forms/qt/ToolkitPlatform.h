#pragma once
// Whether the toolkit will find a platform to show windows on (an X server, a
// Wayland compositor, or a platform that needs no server), judged before the
// toolkit starts: the toolkit ends the process when it finds none. And where
// its own choice would show the window worse than X does, X.

#include <functional>
#include <string_view>

namespace forms::qt {

// The environment variables by which the toolkit picks its platform; null
// for a variable that is not set.
struct PlatformEnvironment {
    const char* platform = nullptr;       // QT_QPA_PLATFORM
    const char* display = nullptr;        // DISPLAY
    const char* waylandDisplay = nullptr; // WAYLAND_DISPLAY
    const char* waylandSocket = nullptr;  // WAYLAND_SOCKET
    const char* sessionType = nullptr;    // XDG_SESSION_TYPE
    const char* currentDesktop = nullptr; // XDG_CURRENT_DESKTOP
};

enum class PlatformChoice {
    AsAsked,    // one of the platforms the toolkit would try can show a window
    X,          // X, which the process asks the toolkit for: it can show the window, and none of the
                // platforms the toolkit would try can be loaded, or the desktop is GNOME on Wayland
    NoPlatform, // no window can be shown
};

// Whether one of the platforms the toolkit would try, in its order, can show
// a window: its plugin must be installed (pluginInstalled(name)), an X server
// must answer xServerAnswers(display), and a named Wayland compositor, like
// any platform that needs no server, is left to the toolkit. When the
// platforms asked for cannot be loaded at all, X is the way out.
//
// On GNOME's Wayland session, where no platform is asked for, the window goes
// to X (GNOME's Xwayland) when an X server answers: GNOME draws no title bar
// for Wayland clients, and the toolkit's own stand-in has a maximise button
// that the window's flags ask it not to have, looks like no other title bar
// on the desktop, and cannot ask to be centred, which Wayland does not let a
// client do; GNOME frames an X window as its own, as the flags ask, where the
// window asks to be. Without an Xwayland, Wayland as before.
PlatformChoice ChoosePlatform(const PlatformEnvironment& environment,
                              const std::function<bool(const char* display)>& xServerAnswers,
                              const std::function<bool(std::string_view name)>& pluginInstalled);

// Whether the toolkit would try X alone in that environment: no platform, or
// X alone, asked for, and no Wayland session or compositor named.
bool TriesXAlone(const PlatformEnvironment& environment);

// The same as ChoosePlatform for this process's environment, connecting to the
// X server and reading the toolkit's plugin folders to see; on X, this
// process's QT_QPA_PLATFORM is set to it. False when no window can be shown.
// Where the toolkit tries X alone it looks at nothing and answers true: there
// the toolkit's own start finds out, under a ToolkitStartWatch.
bool CanShowWindows();

// While it lives, the toolkit's messages are held back, and when the toolkit
// would end the process for want of a platform it can start on (no display
// server, no plugin), noPlatform is run and the process ends with 0 instead.
// The messages held back are passed on when it ends.
class ToolkitStartWatch {
public:
    explicit ToolkitStartWatch(std::function<void()> noPlatform);
    ~ToolkitStartWatch();
    ToolkitStartWatch(const ToolkitStartWatch&) = delete;
    ToolkitStartWatch& operator=(const ToolkitStartWatch&) = delete;
};

// Whether the X server that display names accepts a connection.
bool XServerAnswers(const char* display);

// Whether a platform plugin of that name is in one of the toolkit's plugin
// folders (QT_PLUGIN_PATH's and its own, QT_QPA_PLATFORM_PLUGIN_PATH).
bool PlatformPluginInstalled(std::string_view name);

} // namespace forms::qt
