#pragma once

#include "platform/display/DisplayBackend.h"
#include "platform/display/x11/XcbTraffic.h"

#include <memory>

namespace display::x11 {

// The display modes of an X server, read and set through the RandR extension.
// The default display is the primary output, else the first connected output
// that drives a CRTC; a primary output switched off counts only when no other
// is lit (RandrScreen::defaultOutput). The server's resources are kept between calls and read
// again when the server reports that its configuration changed.
class RandrDisplay final : public DisplayBackend {
public:
    // Connects to displayName (null: $DISPLAY). Null when there is no server to
    // reach, it lacks RandR 1.2 or it does not answer in time: it cannot run
    // here; then why, if given, is set to which.
    static std::unique_ptr<RandrDisplay> connect(const char* displayName = nullptr, ServiceFailure* why = nullptr);
    ~RandrDisplay() override;

    const char* name() const override { return "RandR"; }
    BOOL enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode) override;
    LONG change(const DEVMODEA& devMode, DWORD flags) override;
    ServiceFailure failure() const override;
    // The screen's outputs, in the server's order.
    std::vector<DisplayDevice> displays() override;

    // What this connection has cost so far.
    XcbTraffic traffic() const;

    // The connection and what is known of the server through it.
    struct Session;

private:
    explicit RandrDisplay(std::unique_ptr<Session> session);
    std::unique_ptr<Session> session_;
};

} // namespace display::x11
