#pragma once
// Holds the X server for this client alone while it lives, so that what was
// read under it is still true when it is acted on, and other clients never see
// a half-made change.

#include "platform/display/x11/CountedXcbConnection.h"

namespace display::x11 {

class ServerGrab {
public:
    explicit ServerGrab(CountedXcbConnection& x)
        : x_(x)
    {
        x_.sent(xcb_grab_server(x_.get()));
    }
    ~ServerGrab()
    {
        x_.sent(xcb_ungrab_server(x_.get()));
        // Nothing may wait for an answer after this, so the release is sent now.
        xcb_flush(x_.get());
    }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    CountedXcbConnection& x_;
};

} // namespace display::x11
