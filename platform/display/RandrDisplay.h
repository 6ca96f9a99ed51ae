#pragma once

#include "platform/display/DisplayBackend.h"

#include <memory>

// The display modes of an X server, read and set through the RandR extension.
// The default display is the primary output, else the first connected output
// that drives a CRTC. The server's resources are kept between calls and read
// again when the server reports that its configuration changed.
class RandrDisplay final : public DisplayBackend {
public:
    // Connects to displayName (null: $DISPLAY). Null when there is no server to
    // reach or it lacks RandR 1.2.
    static std::unique_ptr<RandrDisplay> connect(const char* displayName = nullptr);
    ~RandrDisplay() override;

    BOOL enumerate(const char* deviceName, DWORD modeNum, DEVMODEA& devMode) override;
    LONG change(DEVMODEA* devMode, DWORD flags) override;

    // What this connection has cost so far, for benchmarks.
    struct Traffic {
        unsigned requests = 0;
        unsigned roundTrips = 0;
    };
    Traffic traffic() const;

    struct Connection;

private:
    explicit RandrDisplay(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> x_;
};
