#pragma once

#include "platform/display/DisplayBackend.h"

#include <memory>

namespace display::wlroots {

// The display modes of a wlroots compositor (sway, labwc, Hyprland, river,
// wayfire and the others that speak its output management protocol), read
// and set through that protocol. The default display is the first enabled
// head. A set sends every head: the one set with its new mode, each other
// exactly as it is. These compositors keep no output configuration of their
// own, so a mode set and stored is kept for the next login in the autostart
// store.
class WlrootsDisplay final : public DisplayBackend {
public:
    // Null when there is no Wayland compositor in WAYLAND_DISPLAY, it does
    // not offer the protocol, or it does not answer in time; then why, if
    // given, is TimedOut or ServerGone for one that did not answer, else
    // NoServer.
    static std::unique_ptr<WlrootsDisplay> connect(ServiceFailure* why = nullptr);
    ~WlrootsDisplay() override;

    const char* name() const override { return "wlroots"; }
    BOOL enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode) override;
    LONG change(const DEVMODEA& devMode, DWORD flags) override;
    ServiceFailure failure() const override;
    // The heads, in the compositor's order; a disabled head is not connected.
    std::vector<DisplayDevice> displays() override;

    struct Session;

private:
    explicit WlrootsDisplay(std::unique_ptr<Session> session);
    std::unique_ptr<Session> session_;
};

} // namespace display::wlroots
